/*
 * Forwards the route preview's requests to the shared map controller and remembers which
 * containers received its views, so that leaveMap can tell whether they are still there.
 */
#include "ViewControllers/SharedMapForPreRoute.h"

#include "ViewControllers/Map/MainMapVController.h"
#include "ViewControllers/Map/MapContainers.h"

namespace palvexa {

void SharedMapForPreRoute::catchMap(platform::ui::View& mapContainer, platform::ui::View& visibleContainer) {
    mapContainer_ = &mapContainer;
    visibleContainer_ = &visibleContainer;
    placeSharedMap(*map_, mapContainer, visibleContainer);
}

void SharedMapForPreRoute::leaveMap() {
    // The remembered pointers are only compared, never dereferenced. Removing the views without
    // this test would take the map off a screen that has caught it since.
    if (map_->view()->superview() == mapContainer_) map_->view()->removeFromSuperview();
    if (map_->visibleDummyView->superview() == visibleContainer_) map_->visibleDummyView->removeFromSuperview();
    mapContainer_ = visibleContainer_ = nullptr;
}

void SharedMapForPreRoute::setPoiClickDelegate(std::weak_ptr<VectorObjectClickDelegate> delegate) {
    map_->setPoiClickDelegate(std::move(delegate));
}

void SharedMapForPreRoute::startPreRoute(const Route& route) { map_->startMode(MapMode::preRoute, route); }

void SharedMapForPreRoute::clearPreRoute() {
    // The controller gives up its layer first; with none to take, nothing is removed.
    if (const auto layer = map_->takePreRouteLayer()) map_->mapView()->getLayers()->remove(layer);
}

void SharedMapForPreRoute::setTwoButtonsHidden(bool hidden) { map_->twoButtonsContainer->setHidden(hidden); }

}  // namespace palvexa
