#pragma once
// The selected-POI box as the map screen's POI card: stored POIs become map points, a parking spot
// or shared position shows alone, and the box's close and route buttons (also the route button of
// its detail screen) tell the screen that opened it.
#include <memory>

#include "ViewControllers/Boxes/MultiPoiBoxVController.h"
#include "ViewControllers/Shared/MapPoiCard.h"
#include "ViewControllers/Shared/MapPoiCardOpener.h"

namespace palvexa {

class MultiPoiBoxCard final : public MapPoiCard, private MultiPoiBoxOpener {
public:
    // Places a new box on `screen`, closed below its bottom edge.
    MultiPoiBoxCard(CanShowMap& screen, std::weak_ptr<MapPoiCardOpener> opener, MultiPoiBoxNeighbours neighbours);

    void setPois(std::vector<std::shared_ptr<_Poi>> pois) override;
    void showCustomLocation(std::shared_ptr<CustomLocation> location) override;
    void reorder(std::shared_ptr<_Poi> first) override;
    void open() override { box_->open(); }
    void close() override { box_->close(); }
    bool showsStoredPoi() const override;
    void removeFromScreen() override { box_->removeFromParent(); }
    platform::ui::View* routeButton() override { return box_->routeButton.get(); }

    MultiPoiBoxVController& box() { return *box_; }

private:
    // MultiPoiBoxOpener: the screen closes the card itself; explore mode confirms no point.
    void boxClosed() override {}
    void routeRequested(RouteButton& button) override;
    void poiSelected(std::shared_ptr<const MapPoint>) override {}

    std::weak_ptr<MapPoiCardOpener> opener_;
    std::shared_ptr<MultiPoiBoxVController> box_;
};

}  // namespace palvexa
