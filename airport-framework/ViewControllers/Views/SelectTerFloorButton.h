#pragma once
// The small card in a corner of the map that shows which terminal and floor the map is on: a "T"
// badge outside the buildings, the floor's name above the building's badge inside one. It follows
// the map's "MapDidChangedNotification"; the map controller places it and makes its tap open the
// terminal and floor selector.
#include <memory>
#include <string>

#include "ViewControllers/Shared/ModuleStateSources.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayoutConstraint.h"
#include "platform/ui/View.h"

namespace palvexa {

class SelectTerFloorButton : public platform::ui::View {
public:
    enum class SelectorMode { seeAll, seeTerminalOnly, nothing };
    // Posted by the map when it moves to another building or floor or leaves the buildings, with
    // "isIndoor" (Boolean) and, inside, "buildID" and "floorIDKey" (integers).
    static constexpr const char* mapDidChangedNotification = "MapDidChangedNotification";

    // `airport` answers the airport open now, read at each map change; none shows no building.
    explicit SelectTerFloorButton(std::shared_ptr<const OpenAirportSource> airport);
    ~SelectTerFloorButton() override;

    platform::ui::Size intrinsicContentSize() const override { return currentSize; }
    void mapDidChanged(const platform::Notification& notification);
    void modeChanged();
    // The badge's side for the current traits; also sets the two fonts.
    double dimensionForTraitCollection();
    void traitCollectionDidChange(const platform::ui::TraitCollection& previous) override;

    const std::shared_ptr<platform::ui::Label> floorLabel = std::make_shared<platform::ui::Label>();
    const std::shared_ptr<platform::ui::View> line = std::make_shared<platform::ui::View>();
    const std::shared_ptr<platform::ui::Label> terminalLabel = std::make_shared<platform::ui::Label>();
    SelectorMode mode = SelectorMode::seeTerminalOnly;
    platform::ui::Constraints allConstraints;
    platform::ui::Constraints onlyTermConstraints;
    const std::string selectionAccessibilityLabel;
    platform::ui::Size currentSize{40, 80};
    bool isEnabled = true;  // kept by the map controller with the card's opacity and touches

private:
    void applyMapChange(const platform::Value::Dictionary& userInfo);
    void showOutside();

    std::shared_ptr<const OpenAirportSource> airport_;
};

}  // namespace palvexa
