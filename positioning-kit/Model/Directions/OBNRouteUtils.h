#pragma once
// Questions about a route for callers: how often it changes floor, and which link of the
// building's path graph it takes to leave the origin's floor. Links and nodes are looked up
// on the graph the route came from; nothing is searched again.
#include <cstdint>
#include <memory>
#include <string>

#include "Model/Directions/OBNRoute.h"
#include "Model/OBNGraph.h"

class OBNRouteUtils {
public:
    // Runs of consecutive floor-changing steps; -1 without a route.
    static int64_t calculateFloorChangesWithRoute(const OBNRoute* route);
    // The link of the first step that leaves or reaches the origin's floor; null without one.
    static std::shared_ptr<OBNLink> getFirstFloorChangeGraphLinkWithRoute(const OBNRoute* route, const OBNGraph* graph,
                                                                          int64_t accessibility);
    static bool isFloorChangeFromOriginFloorWithStep(const OBNRouteStep& step, const std::string& levelIdentifier);
    // Whether the link joins the two nodes, in either direction.
    static bool isConnectedToNodesWithLink(const OBNLink& link, const OBNNode& originNode,
                                           const OBNNode& destinationNode);
    // The graph's node closest to the point on its floor; null when the floor has none or its
    // identifier is not a number.
    static std::shared_ptr<OBNNode> getNodeWithPoint(const OBNPoint& point, const OBNGraph& graph,
                                                     int64_t accessibility);
};
