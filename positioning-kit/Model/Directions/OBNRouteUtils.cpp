/*
 * Counts a route's floor changes and finds the graph link it uses to leave or reach its origin's
 * floor. The link search filters steps by floor, maps both ends of a step to their closest graph
 * nodes, then looks for a link joining that pair. The same accessibility value goes to the link
 * list and to both node lookups. A null link covers both absent input and a search that found
 * nothing.
 */
#include "Model/Directions/OBNRouteUtils.h"

#include <cmath>
#include <cstdlib>

namespace {

// The floor identifier as a level number; nil when it is not a number.
OBNNumber levelOf(const std::string& floorIdentifier) {
    // strtod turns an empty string into 0 with end at the terminator, which would pass the check
    // below as level 0.
    if (floorIdentifier.empty()) return {};
    char* end = nullptr;
    const double level = std::strtod(floorIdentifier.c_str(), &end);
    // The whole text must be a number: "2" gives 2 and "2b" gives nil. "inf" and "nan" are
    // rejected although strtod accepts them.
    if (*end != '\0' || !std::isfinite(level)) return {};
    return OBNNumber(level);
}

}  // namespace

int64_t OBNRouteUtils::calculateFloorChangesWithRoute(const OBNRoute* route) {
    if (!route) return -1;
    int64_t runs = 0;
    bool inRun = false;
    for (const auto& step : route->routeSteps) {
        // Only the first step of a run counts: change, change, flat, change gives 2.
        if (step->hasFloorChange() && !inRun) ++runs;
        inRun = step->hasFloorChange();
    }
    return runs;
}

std::shared_ptr<OBNLink> OBNRouteUtils::getFirstFloorChangeGraphLinkWithRoute(const OBNRoute* route,
                                                                              const OBNGraph* graph,
                                                                              int64_t accessibility) {
    if (!route || !graph || !route->origin) return nullptr;
    const OBNLinkList& links = graph->getLinksWithAccessibility(accessibility);
    for (const auto& step : route->routeSteps) {
        if (!isFloorChangeFromOriginFloorWithStep(*step, route->origin->floorIdentifier)) continue;
        auto from = getNodeWithPoint(*step->from, *graph, accessibility);
        auto to = getNodeWithPoint(*step->to, *graph, accessibility);
        // An end without a node only skips this step; a later step touching the origin's floor can
        // still supply the link.
        if (!from || !to) continue;
        for (const auto& link : links) {
            if (link && isConnectedToNodesWithLink(*link, *from, *to)) return link;
        }
    }
    return nullptr;
}

bool OBNRouteUtils::isFloorChangeFromOriginFloorWithStep(const OBNRouteStep& step, const std::string& levelIdentifier) {
    return step.hasFloorChange() &&
           (step.from->floorIdentifier == levelIdentifier || step.to->floorIdentifier == levelIdentifier);
}

bool OBNRouteUtils::isConnectedToNodesWithLink(const OBNLink& link, const OBNNode& originNode,
                                               const OBNNode& destinationNode) {
    const std::string& source = link.sourceNodeStringID;
    const std::string& destination = link.destinationNodeStringID;
    return (source == originNode.stringID && destination == destinationNode.stringID) ||
           (source == destinationNode.stringID && destination == originNode.stringID);
}

std::shared_ptr<OBNNode> OBNRouteUtils::getNodeWithPoint(const OBNPoint& point, const OBNGraph& graph,
                                                         int64_t accessibility) {
    const OBNNumber level = levelOf(point.floorIdentifier);
    if (level.isNil() || !point.cartesianCoordinate) return nullptr;
    // The position is narrowed to single precision before the search, while the level is passed on
    // as parsed.
    const OBNIndoorPoint indoorPoint(OBNNumber(static_cast<float>(point.cartesianCoordinate->x)),
                                     OBNNumber(static_cast<float>(point.cartesianCoordinate->y)), level);
    return graph.closestNodeToIndoorPoint(indoorPoint, accessibility);
}
