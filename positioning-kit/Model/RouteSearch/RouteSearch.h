#pragma once
// The shortest route between two indoor points of a prepared path graph. Each point is attached
// to the nearest selected link of its floor by a virtual node, and the search runs from virtual
// node to virtual node over the graph with those nodes and their links added. Where that graph
// would be the prepared selection plus the added links, the search adds them to the prepared
// search graph for the one search instead of building the graph.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "Model/OBNGraph.h"
#include "Model/OBNIndoorRoute.h"
#include "Model/RouteSearch/ModifiedGraph.h"
#include "Model/RouteSearch/RouteQuery.h"

struct AttachedNode;
struct PointAttachment;

class RouteSearch {
public:
    explicit RouteSearch(const OBNGraph& graph) : graph_(graph) {}

    std::shared_ptr<OBNIndoorRoute> shortestRoute(const RouteQuery& query) const;
    // The selected nodes and links with the two points' virtual nodes and links added, prepared
    // as a graph of their own. Without a place for the source the selected ones stay out.
    ModifiedGraph attachedGraph(const OBNIndoorPoint& source, const OBNIndoorPoint& destination,
                                int64_t accessibility) const;

private:
    // The nearest selected link on the point's floor; ties keep the earlier link. Link ends are
    // found by the last node of a key when `lastNodeByKey` is given (keys repeat).
    std::optional<PointAttachment> attach(const OBNIndoorPoint& point, int64_t accessibility,
                                          const OBNGraph::NodeLookup* lastNodeByKey) const;
    bool canSearchInPlace(int64_t accessibility) const;
    std::shared_ptr<OBNIndoorRoute> shortestRouteInPlace(const RouteQuery& query,
                                                         const std::vector<AttachedNode>& attached) const;
    std::shared_ptr<OBNIndoorRoute> shortestRouteThroughAttachedGraph(const RouteQuery& query) const;

    const OBNGraph& graph_;
};
