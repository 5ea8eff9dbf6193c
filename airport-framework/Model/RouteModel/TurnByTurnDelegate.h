#pragma once
// What the turn-by-turn engine tells the navigation screen. Each update carries the route and stretch it
// was made for, so the screen never reads the engine's state while the engine changes it.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "Model/Route/Route.h"

namespace palvexa {

// The engine's state when an update was queued; never changed afterwards.
struct RouteProgress {
    std::shared_ptr<const Route> route;
    int currentStretchIndex = 0;
    bool navOutdoor = false;
};

// The outdoor walking text and whether the user has reached the step's destination building.
using OutdoorInfo = std::pair<std::optional<std::string>, bool>;

class TurnByTurnDelegate {
public:
    virtual ~TurnByTurnDelegate() = default;
    // On the main queue. `speetchNumber` is -1 when guidance (re)starts, else the matched step's index.
    virtual void updateRouteInfoIn(const PointInRoute& point, int speetchNumber, const OutdoorInfo& outDoorInfo,
                                   const RouteProgress& progress) = 0;
    // True on the main queue when the outdoor leg begins; false from the engine's queue when it ends.
    virtual void showOutdoorMode(bool outdoor) = 0;
    // On the main queue: a route from the user's position replaced the old one.
    virtual void recalculating(const RouteProgress& progress) = 0;
    // From the engine's queue: the stretch is finished and the engine paused.
    virtual void endOfStretchRoute(int stretchIndex) = 0;
    // On the main queue: a route saving `secondsSaved` exists; the answer true takes it.
    virtual void shorterRouteAvailable(double secondsSaved, std::function<void(bool)> deccisionMake) = 0;
};

}  // namespace palvexa
