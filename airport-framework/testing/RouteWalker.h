#pragma once
// Positions along a computed route for tests: the route's step geometries walked at a chosen speed,
// back in WGS84 with each step's building and level, with seeded lateral noise and detours that leave
// the route; played on virtual time into the road live positions take (`userNewLocation`).
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "Model/InLocation.h"
#include "Model/Route/Route.h"

namespace palvexa::testing {

struct WalkOptions {
    double speed = 1.2;       // metres per second
    double secondsApart = 1;  // between two positions
    double lateralNoise = 0;  // metres, uniform to either side of the route
    std::uint64_t seed = 7;
};

// Positions `from` to `from + count - 1` of a walk moved `metres` to the left of the way walked.
struct Detour {
    std::size_t from = 0;
    std::size_t count = 0;
    double metres = 0;
};

// A position of a walk and the step of the route it was taken on.
struct WalkedPosition {
    InLocation location;
    int stretchIndex = 0;
    int stepIndex = 0;
};

class RouteWalker {
public:
    // The whole route, stretch after stretch; a step without a segment gives no position. Outside every
    // building (-1) the positions are outdoor ones.
    static std::vector<WalkedPosition> walk(const Route& route, const WalkOptions& options = {},
                                            const std::vector<Detour>& detours = {});
    // Queues each position on the main queue, `secondsApart` of virtual time after the one before
    // (the first after one interval).
    static void play(const std::vector<WalkedPosition>& positions, double secondsApart,
                     std::function<void(const InLocation&)> userNewLocation);
};

}  // namespace palvexa::testing
