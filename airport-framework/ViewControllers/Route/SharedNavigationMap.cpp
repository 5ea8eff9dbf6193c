/*
 * Forwards the navigation screen's map requests to the shared map controller, which both hold
 * without either owning it alone. catchMap puts the controller inside the screen and switches it
 * to route mode; endGuidance later clears the drawn route, switches off focus or course following
 * and turns the map back to zero rotation if its view exists.
 */
#include "ViewControllers/Route/SharedNavigationMap.h"

#include "ViewControllers/Map/MainMapVController.h"
#include "ViewControllers/Map/MapContainers.h"
#include "platform/map/NTMapView.h"

namespace palvexa {

void SharedNavigationMap::catchMap(platform::ui::ViewController& screen, platform::ui::View& mapContainer,
                                   platform::ui::View& visibleContainer) {
    screen.addChild(map_);
    placeSharedMap(*map_, mapContainer, visibleContainer);
    map_->setBorrower({});
    map_->startMode(MapMode::route, std::nullopt);
    map_->locActivityView->setHidden(true);
}

void SharedNavigationMap::setTurnByTurn(std::weak_ptr<TurnByTurn> engine) { map_->setTurnByTurn(std::move(engine)); }

bool SharedNavigationMap::hasTurnByTurn() const { return map_->hasTurnByTurn(); }

void SharedNavigationMap::setPoiClickDelegate(std::weak_ptr<VectorObjectClickDelegate> delegate) {
    map_->setPoiClickDelegate(std::move(delegate));
}

void SharedNavigationMap::showPoiName(const std::string& name, double lon, double lat) {
    map_->addText(name, lon, lat);
}

void SharedNavigationMap::removePoiName() { map_->removeText(); }

// The cast names DrawRoute to fix the base through which DrawingNavigation is reached. The result
// shares ownership with map_, so it expires with the controller, not with this wrapper.
std::weak_ptr<DrawingNavigation> SharedNavigationMap::drawing() {
    return std::static_pointer_cast<DrawingNavigation>(std::static_pointer_cast<DrawRoute>(map_));
}

void SharedNavigationMap::endGuidance() {
    map_->deleteRoutesAfterRecalculate();
    map_->switchOffFocusOrCourse();
    if (const auto view = map_->mapView()) view->setRotation(0, 0);
}

}  // namespace palvexa
