#pragma once
// What the turn-by-turn engine asks of the map that shows the route: clear the route, draw it split at
// the matched point, and move the position marker onto the route.
#include "Model/InLocation.h"
#include "Model/Route/Route.h"

namespace palvexa {

class DrawingNavigation {
public:
    virtual ~DrawingNavigation() = default;
    // Both queue their work on the map's drawing queue and return at once.
    virtual void deleteRoutesAfterRecalculate() = 0;
    virtual void drawRoute(std::shared_ptr<const Route> route, const PointInRoute& position) = 0;
    // On the main queue.
    virtual void positionInRoute(const InLocation& location, bool isOutdoor) = 0;
};

}  // namespace palvexa
