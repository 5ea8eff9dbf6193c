#pragma once
// The screen that opened the POI card over its map, told of the card's buttons: it closes the card
// itself and walks to the destination a route button holds. The card keeps it weakly, since the
// screen owns the card.
namespace palvexa {

class RouteButton;

class MapPoiCardOpener {
public:
    virtual ~MapPoiCardOpener() = default;
    virtual void poiCardCloseTapped() = 0;
    // The card's route button or the one of its detail screen.
    virtual void poiCardRouteTapped(RouteButton& button) = 0;
};

}  // namespace palvexa
