#pragma once
// Turns the travelled pieces of a route into its points and instructions. A new instruction
// starts at the first point, where the edge properties change, at a bend of at least the minimum
// turn angle, and after each wait; an edge with a delay adds a wait instruction where it starts.
#include <cstdint>
#include <vector>

#include "platform/map/NTRouting.h"
#include "platform/map/RoutingGraph.h"

namespace platform::routing {

struct RouteSegment {
    GraphPoint from, to;  // Web Mercator
    double length;        // metres
    double time;          // seconds, without the wait
    uint32_t tag;
    double waitBefore = 0;          // the delay of an edge that starts with this segment
    bool startsAtJunction = false;  // it leaves a node where three or more edges meet
};

struct RouteOutline {
    std::vector<GraphPoint> points;  // the segments' points, one more than the segments
    std::vector<NTRoutingInstruction> instructions;
    double totalDistance = 0;
    double totalTime = 0;
};

RouteOutline outlineRoute(const std::vector<RouteSegment>& segments, const std::vector<NTVariant>& tags,
                          double minTurnAngle);

}  // namespace platform::routing
