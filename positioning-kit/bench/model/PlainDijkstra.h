#pragma once
// The plain baseline of the path graph benchmarks.
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <queue>
#include <string>
#include <unordered_map>
#include <vector>

#include "SyntheticPathGraph.h"

// The textbook version: nodes keyed by their identifier text, edges weighted by the same
// cost rule and direction rule, a binary heap with lazy deletion, stopped at the destination.
class PlainDijkstra {
public:
    PlainDijkstra(const SyntheticPathGraph& graph, long long floorChangeCost) {
        for (const auto& node : graph.nodes) {
            index_.try_emplace(node->identifier.text(), nodes_.size());
            nodes_.push_back(node.get());
        }
        adjacency_.resize(nodes_.size());
        for (const auto& link : graph.links) {
            auto source = index_.find(link->sourceNodeIdentifier.text());
            auto target = index_.find(link->destinationNodeIdentifier.text());
            if (source == index_.end() || target == index_.end()) continue;
            const OBNNode& a = *nodes_[source->second];
            const OBNNode& b = *nodes_[target->second];
            float weight = std::hypot(b.x.floatValue() - a.x.floatValue(), b.y.floatValue() - a.y.floatValue());
            if (a.indoorLevelIdentifier.intValue() != b.indoorLevelIdentifier.intValue())
                weight += static_cast<float>(floorChangeCost);
            const auto& origin = link->origin;
            if (!origin || *origin == "both" || *origin == "source")
                adjacency_[source->second].push_back({target->second, weight});
            if (!origin || *origin == "both" || *origin == "target")
                adjacency_[target->second].push_back({source->second, weight});
        }
    }

    size_t closestNode(const OBNIndoorPoint& point) const {
        size_t best = 0;
        float bestDistance = std::numeric_limits<float>::max();
        for (size_t i = 0; i < nodes_.size(); ++i) {
            if (!nodes_[i]->indoorLevelIdentifier.isEqualToNumber(point.level_identifier)) continue;
            float distance = nodes_[i]->distanceToIndoorLocationWithXCoordinate(point.x, point.y);
            if (distance < bestDistance) best = i, bestDistance = distance;
        }
        return best;
    }

    // The graph node at exactly the point (its level and position), if any.
    std::optional<size_t> nodeAt(const OBNIndoorPoint& point) const {
        for (size_t i = 0; i < nodes_.size(); ++i) {
            if (nodes_[i]->indoorLevelIdentifier.isEqualToNumber(point.level_identifier) &&
                nodes_[i]->x.floatValue() == point.x.floatValue() && nodes_[i]->y.floatValue() == point.y.floatValue())
                return i;
        }
        return std::nullopt;
    }

    // The cheapest edge from one node to another; nothing when none leads there.
    std::optional<float> edgeWeight(size_t from, size_t to) const {
        std::optional<float> cheapest;
        for (auto [v, w] : adjacency_[from])
            if (v == to && (!cheapest || w < *cheapest)) cheapest = w;
        return cheapest;
    }

    // The cost of a cheapest route between two nodes; infinity when there is none.
    double cost(size_t from, size_t to) const {
        const std::vector<size_t> path = route(from, to);
        if (path.empty()) return std::numeric_limits<double>::infinity();
        double total = 0.0;
        for (size_t k = path.size() - 1; k > 0; --k) total += *edgeWeight(path[k], path[k - 1]);
        return total;
    }

    std::vector<size_t> route(size_t from, size_t to) const {
        std::vector<float> distance(nodes_.size(), std::numeric_limits<float>::max());
        std::vector<size_t> previous(nodes_.size(), from);
        using Entry = std::pair<float, size_t>;
        std::priority_queue<Entry, std::vector<Entry>, std::greater<>> frontier;
        distance[from] = 0;
        frontier.push({0, from});
        while (!frontier.empty()) {
            auto [d, u] = frontier.top();
            frontier.pop();
            if (d > distance[u]) continue;
            if (u == to) break;
            for (auto [v, w] : adjacency_[u])
                if (d + w < distance[v]) {
                    distance[v] = d + w;
                    previous[v] = u;
                    frontier.push({distance[v], v});
                }
        }
        std::vector<size_t> path;
        if (distance[to] == std::numeric_limits<float>::max()) return path;
        for (size_t v = to; v != from; v = previous[v]) path.push_back(v);
        path.push_back(from);
        return path;
    }

private:
    std::unordered_map<std::string, size_t> index_;
    std::vector<const OBNNode*> nodes_;
    std::vector<std::vector<std::pair<size_t, float>>> adjacency_;
};

// Whether the kit's route and the plain search agree on cost: between the route's first and last
// graph nodes (its ends are attached points, which the plain search does not make), the kit's step
// costs must add up to the plain search's cheapest cost between the same nodes. Any sub-route of a
// cheapest route is itself cheapest, so a kit that found a dearer route fails.
inline bool sameCostAsPlain(const OBNIndoorRoute& route, const PlainDijkstra& plain) {
    std::optional<size_t> firstStep, lastStep, firstNode, lastNode;
    for (size_t k = 0; k < route.steps.size(); ++k) {
        if (!route.steps[k]->indoorPoint) continue;
        const auto node = plain.nodeAt(*route.steps[k]->indoorPoint);
        if (!node) continue;
        if (!firstStep) firstStep = k, firstNode = node;
        lastStep = k, lastNode = node;
    }
    if (!firstStep || *firstStep == *lastStep) return false;
    double kitCost = 0.0;
    for (size_t k = *firstStep; k < *lastStep; ++k) kitCost += route.steps[k]->cost.doubleValue();
    const double plainCost = plain.cost(*firstNode, *lastNode);
    return std::fabs(kitCost - plainCost) <= 1e-4 * std::max(1.0, plainCost);
}

// Whether a route given as its points in walking order is a cheapest one for the plain search:
// between its first and last graph nodes (its ends may be attached points), every point is a graph
// node, each joined to the next by an edge, and those edges add up to the plain search's cheapest
// cost between the two nodes.
inline bool cheapestThroughNodes(const std::vector<OBNIndoorPoint>& points, const PlainDijkstra& plain) {
    std::vector<std::optional<size_t>> nodes;
    for (const auto& point : points) nodes.push_back(plain.nodeAt(point));
    const auto first = std::find_if(nodes.begin(), nodes.end(), [](const auto& node) { return node.has_value(); });
    const auto last = std::find_if(nodes.rbegin(), nodes.rend(), [](const auto& node) { return node.has_value(); });
    if (first == nodes.end() || first == last.base() - 1) return false;
    double total = 0.0;
    for (auto node = first; node + 1 != last.base(); ++node) {
        if (!node[1]) return false;
        if (*node[0] == *node[1]) continue;  // a step's end is the next step's start
        const auto weight = plain.edgeWeight(*node[0], *node[1]);
        if (!weight) return false;
        total += *weight;
    }
    const double cheapest = plain.cost(**first, **(last.base() - 1));
    return std::fabs(total - cheapest) <= 1e-4 * std::max(1.0, cheapest);
}
