#pragma once
// The card of one selected point in the box of selected points: its name, a category line and an
// information line (opening hours, or the expected wait at a control point; for a parking spot or
// shared position, when it was saved or shared and the saved notes). The lines collapse as the
// user's text grows.
#include <memory>

#include "Model/Route/PointToVisit.h"
#include "Model/Controls.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayoutConstraint.h"

namespace palvexa {

class PoiInfoCell : public platform::ui::CollectionViewCell {
public:
    static constexpr const char* reuseIdentifier = "poiCellIden";

    explicit PoiInfoCell(platform::ui::Rect frame = {});

    // `controls`: the open airport's waits at its control points (none while none is open).
    void setPois(std::shared_ptr<const PointToVisit> poi, const std::optional<AirportControls>& controls);
    const std::shared_ptr<const PointToVisit>& currentPois() const { return currentPois_; }

    const platform::ui::Label& titleLabel() const { return *titleLabel_; }
    const platform::ui::Label& catSubLabel() const { return *catSubLabel_; }
    const platform::ui::Label& timetableLabel() const { return *timetableLabel_; }

    void traitCollectionDidChange(const platform::ui::TraitCollection& previous) override;

private:
    void configureForTraitCollection();
    void showStoredPoi(const class _Poi& poi, const std::optional<AirportControls>& controls);
    void showCustomLocation(const class CustomLocation& location);

    std::shared_ptr<platform::ui::Label> titleLabel_ = std::make_shared<platform::ui::Label>();
    std::shared_ptr<platform::ui::Label> catSubLabel_ = std::make_shared<platform::ui::Label>();
    std::shared_ptr<platform::ui::Label> timetableLabel_ = std::make_shared<platform::ui::Label>();
    std::shared_ptr<const PointToVisit> currentPois_;
    platform::ui::Constraints verticalNormalLayout_;
    platform::ui::Constraints verticalMediumLayout_;
    platform::ui::Constraints verticalLargeLayout_;
};

}  // namespace palvexa
