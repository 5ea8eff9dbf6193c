#pragma once
// The card of selected POIs the map screen lays over its visible map, as narrow as the screen uses
// it; the box that implements it lives below the map screen, so the interface sits here.
#include <memory>
#include <vector>

#include "platform/ui/View.h"

namespace palvexa {

class _Poi;
class CustomLocation;

class MapPoiCard {
public:
    virtual ~MapPoiCard() = default;
    // The tapped POI first, then its namesakes on the same floor.
    virtual void setPois(std::vector<std::shared_ptr<_Poi>> pois) = 0;
    // A parking spot or shared position alone in the card.
    virtual void showCustomLocation(std::shared_ptr<CustomLocation> location) = 0;
    // Walking order from the user; `first`, when given, stays first.
    virtual void reorder(std::shared_ptr<_Poi> first) = 0;
    virtual void open() = 0;
    virtual void close() = 0;
    // False while the card shows a parking spot or a shared position instead of a stored POI.
    virtual bool showsStoredPoi() const = 0;
    virtual void removeFromScreen() = 0;
    // For VoiceOver's focus once the card opens; may be null.
    virtual platform::ui::View* routeButton() = 0;
};

}  // namespace palvexa
