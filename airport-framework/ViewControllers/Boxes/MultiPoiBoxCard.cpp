/*
 * Adapts the box controller to the card interface that the map screen works with. Incoming data is
 * wrapped as map points and passed to the box; taps travel back through opener_, which is held
 * weakly, so they do nothing once the screen is gone. The box keeps the points shown, and
 * showsStoredPoi reads their type back from it.
 */
#include "ViewControllers/Boxes/MultiPoiBoxCard.h"

#include "Model/Other Models/CustomLocation.h"
#include "Model/_Poi.h"
#include "ViewControllers/Map/ProtocolsAndAux/StoredMapPoints.h"

namespace palvexa {

MultiPoiBoxCard::MultiPoiBoxCard(CanShowMap& screen, std::weak_ptr<MapPoiCardOpener> opener,
                                 MultiPoiBoxNeighbours neighbours)
    : opener_(std::move(opener)) {
    // Has to happen before the move below, which hands the neighbours to the box.
    neighbours.opener = static_cast<MultiPoiBoxOpener*>(this);
    box_ = std::make_shared<MultiPoiBoxVController>(std::move(neighbours));
    box_->addToViewController(screen);
    // The actions capture a copy of the weak pointer and not this card, so they neither keep the
    // screen alive nor depend on the card's members.
    box_->closeButton->addAction(
        [opener = opener_](platform::ui::Control&) {
            if (const auto screen = opener.lock()) screen->poiCardCloseTapped();
        },
        platform::ui::kTouchUpInside);
    box_->routeButton->addAction(
        [opener = opener_](platform::ui::Control& button) {
            // The cast relies on this action being added to routeButton alone; on another kind of
            // control it would be invalid.
            if (const auto screen = opener.lock()) screen->poiCardRouteTapped(static_cast<RouteButton&>(button));
        },
        platform::ui::kTouchUpInside);
}

void MultiPoiBoxCard::routeRequested(RouteButton& button) {
    if (const auto screen = opener_.lock()) screen->poiCardRouteTapped(button);
}

void MultiPoiBoxCard::setPois(std::vector<std::shared_ptr<_Poi>> pois) {
    MapPoints points;
    points.reserve(pois.size());
    // Copies the pointed-to POI into a new map point and keeps the order. An entry must not be
    // null, since it is dereferenced unchecked.
    for (const auto& poi : pois) points.push_back(std::make_shared<PoiInMap>(*poi));
    box_->setPois(std::move(points));
}

void MultiPoiBoxCard::showCustomLocation(std::shared_ptr<CustomLocation> location) {
    box_->setPois({std::move(location)});
}

void MultiPoiBoxCard::reorder(std::shared_ptr<_Poi> first) {
    // A null POI is passed on as a null point and not dereferenced.
    box_->reorder(first ? std::make_shared<PoiInMap>(*first) : nullptr);
}

bool MultiPoiBoxCard::showsStoredPoi() const {
    const auto& shown = box_->currentPois();
    // The first point decides, since setPois wraps all its entries in PoiInMap while
    // showCustomLocation passes its location unwrapped. An empty box answers false.
    return !shown.empty() && dynamic_cast<const PoiInMap*>(shown.front().get()) != nullptr;
}

}  // namespace palvexa
