#include "ViewControllers/Boxes/MultiPoiBoxCard.h"

#include <algorithm>

#include "Model/Other Models/CustomLocation.h"
#include "Model/_Poi.h"
#include "ViewControllers/Map/ProtocolsAndAux/StoredMapPoints.h"

namespace palvexa {

namespace {

// A parking spot or shared position as a point of the map, so the box and the map's selection take it.
class CustomLocationPoint final : public MapPoint {
public:
    explicit CustomLocationPoint(std::shared_ptr<const CustomLocation> location) : location_(std::move(location)) {}

    double lon() const override { return location_->lon(); }
    double lat() const override { return location_->lat(); }
    std::int64_t level() const override { return location_->level(); }
    std::int64_t idPoi() const override { return location_->idPoi(); }
    std::optional<std::string> pat_nombre() const override { return location_->pat_nombre(); }
    std::int64_t building() const override { return location_->building(); }
    bool routable() const override { return location_->routable(); }
    std::shared_ptr<platform::NTMarkerStyle> poiStyle() const override { return location_->poiStyle(); }
    std::shared_ptr<platform::NTMarkerStyle> poiSelectionStyle(std::int32_t priority) const override {
        return location_->poiSelectionStyle(priority);
    }

private:
    std::shared_ptr<const CustomLocation> location_;
};

}  // namespace

MultiPoiBoxCard::MultiPoiBoxCard(CanShowMap& screen, std::function<void()> close,
                                 MapScreenNeighbours::RouteAction goToRoute, MultiPoiBoxNeighbours neighbours)
    : box_(std::make_shared<MultiPoiBoxVController>(std::move(neighbours))) {
    box_->goToRouteAction = goToRoute;
    box_->addToViewController(screen);
    box_->closeButton->addAction([close = std::move(close)](platform::ui::Control&) { close(); },
                                 platform::ui::kTouchUpInside);
    box_->routeButton->addAction([goToRoute = std::move(goToRoute)](
                                     platform::ui::Control& button) { goToRoute(static_cast<RouteButton&>(button)); },
                                 platform::ui::kTouchUpInside);
}

void MultiPoiBoxCard::setPois(std::vector<std::shared_ptr<_Poi>> pois) {
    MapPoints points;
    points.reserve(pois.size());
    for (const auto& poi : pois) points.push_back(std::make_shared<PoiInMap>(*poi));
    box_->setPois(std::move(points));
}

void MultiPoiBoxCard::showCustomLocation(std::shared_ptr<CustomLocation> location) {
    box_->setPois({std::make_shared<CustomLocationPoint>(std::move(location))});
}

void MultiPoiBoxCard::reorder(std::shared_ptr<_Poi> first) {
    box_->reorder(first ? std::make_shared<PoiInMap>(*first) : nullptr);
}

bool MultiPoiBoxCard::showsStoredPoi() const {
    const auto& shown = box_->currentPois();
    return !shown.empty() && dynamic_cast<const PoiInMap*>(shown.front().get()) != nullptr;
}

}  // namespace palvexa
