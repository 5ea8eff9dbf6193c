#pragma once
// The screens and cards the map screen opens that other parts of the product build: the POI card,
// the search screen, the route preview, the position-sharing card and the outdoor hand-over's
// invitations, and the host's debug option that gates the element-comment tool. Each is as narrow as
// the map screen uses it; a missing neighbour means that screen or card does not open, and one
// console line says so.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "Model/InLocation.h"
#include "Model/OutdoorRoute/OutdoorTransitionHandOver.h"
#include "Model/Route/PointToVisit.h"
#include "Model/Route/Route.h"
#include "ViewControllers/Map/ProtocolsAndAux/CanShowMap.h"
#include "ViewControllers/Shared/MapPoiCard.h"
#include "ViewControllers/Shared/MapPoiCardOpener.h"
#include "platform/ui/ViewController.h"

namespace palvexa {

class MapScreenNeighbours {
public:
    virtual ~MapScreenNeighbours() = default;
    // A new card placed over `screen`'s visible map; its close and route buttons tell `opener`.
    virtual std::shared_ptr<MapPoiCard> makePoiCard(CanShowMap& screen, std::weak_ptr<MapPoiCardOpener> opener) = 0;
    virtual std::shared_ptr<platform::ui::ViewController> makeSearchScreen() = 0;
    // The preview of the way to `listOfPois`, over `route` when one was computed already.
    virtual std::shared_ptr<platform::ui::ViewController> makeRoutePreview(
        std::optional<Route> route, std::vector<std::shared_ptr<const PointToVisit>> listOfPois) = 0;
    // The position-sharing card over `screen`'s visible map, showing `location`.
    virtual void presentShareLocation(CanShowMap& screen, const InLocation& location) = 0;
    // The invitations of the outdoor hand-over, presented over `presenter` while it lives; null when
    // they cannot be shown.
    virtual std::shared_ptr<TransitionScreens> transitionScreens(
        std::weak_ptr<platform::ui::ViewController> presenter) = 0;
    // The host's debug option, read at each element-marker click: its bit 2 opens the comment tool.
    virtual std::int64_t debugOption() const = 0;
};

}  // namespace palvexa
