/*
 * Puts the multi-POI box behind the map screen's card interface. POIs coming in are copied into
 * map points before the box gets them, and taps on its two buttons go out through the callbacks
 * handed to make.
 */
#include "DemoPoiCard.h"

#include "ViewControllers/Map/ProtocolsAndAux/CanShowMap.h"
#include "ViewControllers/Map/ProtocolsAndAux/StoredMapPoints.h"

std::shared_ptr<DemoPoiCard> DemoPoiCard::make(platform::ui::ViewController& screen, std::function<void()> close,
                                               palvexa::MapScreenNeighbours::RouteAction goToRoute) {
    // The box can only be added to a screen that is also a CanShowMap; any other screen gets no
    // card.
    auto* mapScreen = dynamic_cast<palvexa::CanShowMap*>(&screen);
    if (!mapScreen) return nullptr;
    std::shared_ptr<DemoPoiCard> card(new DemoPoiCard(std::move(close), std::move(goToRoute)));
    card->box_->addToViewController(*mapScreen);
    // The card owns the box and the box its buttons, so an action holding the card strongly would
    // keep it alive in a cycle. A tap after the card is gone does nothing.
    const std::weak_ptr<DemoPoiCard> weak = card;
    card->box_->closeButton->addAction(
        [weak](platform::ui::Control&) {
            if (const auto self = weak.lock()) self->close_();
        },
        platform::ui::kTouchUpInside);
    card->box_->routeButton->addAction(
        [weak](platform::ui::Control&) {
            if (const auto self = weak.lock()) self->goToRoute_(*self->box_->routeButton);
        },
        platform::ui::kTouchUpInside);
    return card;
}

DemoPoiCard::DemoPoiCard(std::function<void()> close, palvexa::MapScreenNeighbours::RouteAction goToRoute)
    : box_(std::make_shared<palvexa::MultiPoiBoxVController>()),
      close_(std::move(close)),
      goToRoute_(std::move(goToRoute)) {}

void DemoPoiCard::setPois(std::vector<std::shared_ptr<palvexa::_Poi>> pois) {
    palvexa::MapPoints points;
    for (const auto& poi : pois) points.push_back(std::make_shared<palvexa::PoiInMap>(*poi));
    box_->setPois(std::move(points));
}

void DemoPoiCard::reorder(std::shared_ptr<palvexa::_Poi> first) {
    // A null POI is passed on as null, not dereferenced.
    box_->reorder(first ? std::make_shared<palvexa::PoiInMap>(*first) : nullptr);
}

void DemoPoiCard::open() { box_->open(); }

void DemoPoiCard::close() { box_->close(); }

void DemoPoiCard::removeFromScreen() {
    box_->view()->removeFromSuperview();
    box_->removeFromParent();
}
