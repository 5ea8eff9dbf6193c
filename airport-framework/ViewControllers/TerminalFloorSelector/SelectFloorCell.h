#pragma once
// One row of the selector's floor column: a round floor button standing in a grey column that runs
// through all rows like a lift's panel, with a sign for arrivals, departures or both on one side
// and the "you are here" mark on the other.
#include <memory>
#include <string>

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayoutConstraint.h"
#include "platform/ui/TableView.h"

namespace palvexa {

class SelectFloorCellDelegate : public virtual platform::ui::Lifetime {
public:
    virtual void selectFloorCellButtonPress(platform::ui::Button& button) = 0;
};

class SelectFloorCell : public platform::ui::TableViewCell {
public:
    enum class Position { first, medium, last, unique };
    enum class KindOfFloor { arrival, departure, other, both };

    // The floor button's press goes to `delegate`; without one it does nothing.
    SelectFloorCell(platform::ui::TableViewCellStyle style, Position position,
                    platform::ui::WeakRef<SelectFloorCellDelegate> delegate = nullptr);

    void kindOfFloor(KindOfFloor kind);
    void isCurrentFloor(bool current);
    void isInThisFloor(bool here);
    void configurePosition(Position position);
    // The floor button's action and the sign panel's tap.
    void buttonPressed();
    void traitCollectionDidChange(const platform::ui::TraitCollection& previous) override;

    const std::shared_ptr<platform::ui::View> box = std::make_shared<platform::ui::View>();
    const std::shared_ptr<platform::ui::Button> button = std::make_shared<platform::ui::Button>();
    const Position position;
    std::shared_ptr<platform::ui::LayoutConstraint> layoutBoxTop;
    std::shared_ptr<platform::ui::LayoutConstraint> layoutBoxBotton;
    std::shared_ptr<platform::ui::LayoutConstraint> layoutDimension;
    std::shared_ptr<platform::ui::LayoutConstraint> youAreHereViewLDimension;
    platform::ui::Constraints departureLayouts;
    platform::ui::Constraints arrivalOtherLayouts;
    platform::ui::Constraints bothArrDepLayouts;
    const std::shared_ptr<platform::ui::View> youAreHereView = std::make_shared<platform::ui::View>();
    const std::shared_ptr<platform::ui::Label> youAreHereLabel = std::make_shared<platform::ui::Label>();
    const std::shared_ptr<platform::ui::View> kindFloorBackGround = std::make_shared<platform::ui::View>();
    const std::shared_ptr<platform::ui::Label> kindFloorText = std::make_shared<platform::ui::Label>();
    const std::shared_ptr<platform::ui::ImageView> kindFloorArrivalImage = std::make_shared<platform::ui::ImageView>();
    const std::shared_ptr<platform::ui::ImageView> kindFloorDepartureImage =
        std::make_shared<platform::ui::ImageView>();
    const std::shared_ptr<platform::ui::View> kindFloorLineSeparator = std::make_shared<platform::ui::View>();
    const std::string textHere;

private:
    void buildLayouts();
    void configureForTraitCollection();

    platform::ui::WeakRef<SelectFloorCellDelegate> delegate_;
};

}  // namespace palvexa
