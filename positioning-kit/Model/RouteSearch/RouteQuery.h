#pragma once
// One route request on a path graph: the two points (each with its floor), the accessibility
// selection, and where the route starts and ends when the attached graph has no node on a
// point's floor.
#include <cstdint>
#include <memory>

#include "Model/OBNIndoorPoint.h"
#include "Model/OBNNode.h"

struct RouteQuery {
    OBNIndoorPoint source;
    OBNIndoorPoint destination;
    // OBNGraph::kAccessible, OBNGraph::kNotAccessible, or any other value for all links.
    int64_t accessibility = 0;
    std::shared_ptr<OBNNode> sourceNode;
    std::shared_ptr<OBNNode> destinationNode;
    // The two nodes are already the closest of all the graph's nodes to the two points.
    bool nodesAreClosest = false;
};
