/*
 * Lends one shared map controller to a route preview: its two views move into the preview's
 * containers and are taken out again on leaving. The held pointer also tells whether the map is
 * borrowed, so the calls other than catchMap do nothing before it or after leaveMap.
 */
#include "SharedPreRouteMap.h"

std::shared_ptr<palvexa::MainMapVController> borrowSharedMap(platform::ui::View& mapContainer,
                                                             platform::ui::View& visibleContainer) {
    auto map = palvexa::MainMapVController::sharedMapVC();
    const auto mapView = map->view();
    mapContainer.addSubview(mapView);
    // The frame fits the container as it is now; the mask lets the view follow later changes of
    // size.
    mapView->setFrame(mapContainer.bounds());
    mapView->setAutoresizingMask(platform::ui::kFlexibleWidth | platform::ui::kFlexibleHeight);
    visibleContainer.addSubview(map->visibleDummyView);
    map->visibleDummyView->setFrame(visibleContainer.bounds());
    map->visibleDummyView->setAutoresizingMask(platform::ui::kFlexibleWidth | platform::ui::kFlexibleHeight);
    return map;
}

void returnSharedMap(palvexa::MainMapVController& map) {
    map.visibleDummyView->removeFromSuperview();
    // Asks for the view only if it is loaded already; null means there is nothing to take out.
    if (auto* view = map.viewIfLoaded()) view->removeFromSuperview();
}

void SharedPreRouteMap::catchMap(platform::ui::View& mapContainer, platform::ui::View& visibleContainer) {
    map_ = borrowSharedMap(mapContainer, visibleContainer);
    // No route is known yet; startPreRoute enters the same mode again with one.
    map_->startMode(palvexa::MapMode::preRoute, std::nullopt);
}

void SharedPreRouteMap::leaveMap() {
    // A second call stops here, so it cannot pull the views out of a container that has borrowed
    // them since.
    if (!map_) return;
    returnSharedMap(*map_);
    map_.reset();
}

void SharedPreRouteMap::startPreRoute(const palvexa::Route& route) {
    if (map_) map_->startMode(palvexa::MapMode::preRoute, route);
}

void SharedPreRouteMap::clearPreRoute() {
    if (!map_) return;
    if (const auto layer = map_->preRouteLayer()) layer->getDataSource()->clear();
}

void SharedPreRouteMap::setTwoButtonsHidden(bool hidden) {
    if (map_) map_->twoButtonsContainer->setHidden(hidden);
}
