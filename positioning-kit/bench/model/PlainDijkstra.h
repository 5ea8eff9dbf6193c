#pragma once
// The plain baseline of the path graph benchmarks.
#include <cmath>
#include <limits>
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
