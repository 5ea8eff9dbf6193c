#pragma once
// Turns the node keys of a found search route into indoor route steps with route costs.
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Model/OBNEdgeCostCalculator.h"
#include "Model/OBNIndoorRoute.h"
#include "Model/OBNNode.h"

// `nodeFor(key)` finds a step's node (null when none has the key); a step without a node is
// skipped. The last step goes from the destination node to itself. Without a cost rule the steps
// carry no cost.
template <class NodeForKey>
std::shared_ptr<OBNIndoorRoute> routeFromSearchRoute(const std::optional<std::vector<std::string>>& route,
                                                     const NodeForKey& nodeFor,
                                                     const std::shared_ptr<OBNNode>& destinationNode,
                                                     const OBNEdgeCostCalculator* costs) {
    if (!route || route->empty()) return nullptr;
    static const OBNNode absentNode;

    auto indoorRoute = std::make_shared<OBNIndoorRoute>();
    for (size_t i = 0; i < route->size(); ++i) {
        auto node = nodeFor((*route)[i]);
        if (!node) continue;
        bool last = i + 1 == route->size();
        auto next = last ? destinationNode : nodeFor((*route)[i + 1]);
        OBNNumber cost;
        if (costs) cost = costs->calculateRouteCostFromNode(*node, next ? *next : absentNode);
        indoorRoute->steps.push_back(
            std::make_shared<OBNIndoorRouteStep>(node->indoorPoint(), next ? next->indoorPoint() : nullptr, cost));
    }
    return indoorRoute;
}
