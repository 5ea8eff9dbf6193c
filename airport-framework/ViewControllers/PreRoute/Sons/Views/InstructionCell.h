#pragma once
// A row of the instruction list: a step of the route, a point to visit, the user's position as the
// origin, or the drive to the airport. The table reuses one cell for every kind, so each configuration
// sets everything it shows, both bands included.
#include <memory>
#include <optional>

#include "Model/OutdoorRoute/OutdoorRoute.h"
#include "Model/Route/Route.h"
#include "platform/ui/LayoutConstraint.h"
#include "platform/ui/TableView.h"

namespace palvexa {

class _Airport;

class InstructionCell : public platform::ui::TableViewCell {
public:
    InstructionCell(platform::ui::TableViewCellStyle style, std::string reuseIdentifier);

    // `next` takes no part in what is shown. `airport`, the open one (none while none is), names the
    // buildings and floors.
    void setStep(const Step& step, const std::optional<Step>& next, int waitMinutes, const _Airport* airport);
    void setPoi(const std::shared_ptr<const PointToVisit>& poi, const _Airport* airport);
    void setCurrentPosition(const PointInRoute& position, const _Airport* airport);
    void setOutdoorRoute(const OutdoorRoute& outdoorRoute, const _Airport* airport);

    // The list replaces these for the last and the current step.
    platform::ui::ImageView& icon() { return *icon_; }
    platform::ui::Label& instLabel() { return *instLabel_; }
    platform::ui::Label& distLabel() { return *distLabel_; }
    const platform::ui::Label& timeLabel() const { return *timeLabel_; }
    const platform::ui::Label& pLabel() const { return *pLabel_; }
    const platform::ui::Label& optionalTextLabel() const { return *optionalTextLabel_; }
    const platform::ui::Label& changeLabel() const { return *changeLabel_; }
    const platform::ui::View& changeBackView() const { return *changeBackView_; }
    double optionalBandHeight() const { return optionalTextLayout_->constant(); }
    double changeBandHeight() const { return changeBackLayout_->constant(); }
    bool usesAccessibilityLayout() const { return accessibilityLayout_.front()->isActive(); }

    // The height the row's constraints give its content at this width, as the table sizes rows.
    double fittingHeight(double width) const;

    void traitCollectionDidChange(const platform::ui::TraitCollection& previous) override;

private:
    void buildLayout();
    void layOutBands();
    platform::ui::Constraints makeNormalLayout();
    platform::ui::Constraints makeAccessibilityLayout();
    void showStepWarning(const Step& step, int waitMinutes);
    void showStepTimeAndDistance(const Step& step);
    void showFloorOrBuildingChange(const Step& step, const _Airport* airport);
    void resetToPoiOrPosition();
    void showOptionalText(const std::string& text);
    void hideOptionalBand();
    void hideChangeBand();
    void showPlaceLine(std::int64_t building, std::int64_t level, const _Airport* airport);
    void configureForTraitCollection();

    std::shared_ptr<platform::ui::ImageView> icon_ = std::make_shared<platform::ui::ImageView>();
    std::shared_ptr<platform::ui::Label> timeLabel_ = std::make_shared<platform::ui::Label>();
    std::shared_ptr<platform::ui::Label> pLabel_ = std::make_shared<platform::ui::Label>();
    std::shared_ptr<platform::ui::Label> distLabel_ = std::make_shared<platform::ui::Label>();
    std::shared_ptr<platform::ui::Label> instLabel_ = std::make_shared<platform::ui::Label>();
    std::shared_ptr<platform::ui::LayoutConstraint> pLabelLayout_;
    std::shared_ptr<platform::ui::View> optionalBackView_ = std::make_shared<platform::ui::View>();
    std::shared_ptr<platform::ui::Label> optionalTextLabel_ = std::make_shared<platform::ui::Label>();
    std::shared_ptr<platform::ui::LayoutConstraint> optionalTextLayout_;
    std::shared_ptr<platform::ui::View> changeBackView_ = std::make_shared<platform::ui::View>();
    std::shared_ptr<platform::ui::LayoutConstraint> changeBackLayout_;
    std::shared_ptr<platform::ui::Label> changeLabel_ = std::make_shared<platform::ui::Label>();
    platform::ui::Constraints normalLayout_;
    platform::ui::Constraints accessibilityLayout_;
};

}  // namespace palvexa
