#pragma once
// The screens and cards the map screen opens that other parts of the product build: the POI card,
// the search screen, the route preview, the position-sharing card and the outdoor hand-over's
// invitations. Each is as narrow as the map screen uses it; a missing neighbour
// means that screen or card does not open, and one console line says so.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "Model/InLocation.h"
#include "Model/OutdoorRoute/OutdoorTransitionHandOver.h"
#include "Model/Route/PointToVisit.h"
#include "Model/Route/Route.h"
#include "platform/ui/ViewController.h"

namespace palvexa {

class _Poi;
class CustomLocation;
class RouteButton;

// The card of selected POIs, laid over the screen's visible map.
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

class MapScreenNeighbours {
public:
    using RouteAction = std::function<void(RouteButton& button)>;
    virtual ~MapScreenNeighbours() = default;
    // A new card placed on `screen`; its close button runs `close` and its route buttons `goToRoute`.
    virtual std::shared_ptr<MapPoiCard> makePoiCard(platform::ui::ViewController& screen, std::function<void()> close,
                                                    RouteAction goToRoute) = 0;
    virtual std::shared_ptr<platform::ui::ViewController> makeSearchScreen() = 0;
    // The preview of the way to `listOfPois`, over `route` when one was computed already.
    virtual std::shared_ptr<platform::ui::ViewController> makeRoutePreview(
        std::optional<Route> route, std::vector<std::shared_ptr<const PointToVisit>> listOfPois) = 0;
    // The position-sharing card over `screen`, showing `location`.
    virtual void presentShareLocation(platform::ui::ViewController& screen, const InLocation& location) = 0;
    // The invitations of the outdoor hand-over over `screen`; null when they cannot be shown.
    virtual std::shared_ptr<TransitionScreens> transitionScreens(platform::ui::ViewController& screen) = 0;
};

}  // namespace palvexa
