#pragma once
// The selected-POI box as the map screen's POI card: stored POIs become map points, a parking spot
// or shared position shows alone, and the box's close and route buttons (also the route button of
// its detail screen) run the screen's actions.
#include <functional>
#include <memory>

#include "ViewControllers/Boxes/MultiPoiBoxVController.h"
#include "ViewControllers/Shared/MapPoiCard.h"

namespace palvexa {

class MultiPoiBoxCard final : public MapPoiCard, private MultiPoiBoxOpener {
public:
    // Places a new box on `screen`, closed below its bottom edge.
    MultiPoiBoxCard(CanShowMap& screen, std::function<void()> close, MapPoiCard::RouteAction goToRoute,
                    MultiPoiBoxNeighbours neighbours);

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
    void routeRequested(RouteButton& button) override { goToRoute_(button); }
    void poiSelected(std::shared_ptr<const MapPoint>) override {}

    MapPoiCard::RouteAction goToRoute_;
    std::shared_ptr<MultiPoiBoxVController> box_;
};

}  // namespace palvexa
