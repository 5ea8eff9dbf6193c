// The offline router's graph load plus one route, and a route alone, against a plain Dijkstra on
// the same graph in the same run, at 10k, 50k and 100k edges.
#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <queue>
#include <unordered_map>
#include <vector>

#include <benchmark/benchmark.h>

#include "platform/map/NTEPSG3857.h"
#include "platform/map/NTSGREOfflineRoutingService.h"

namespace platform {
namespace {

constexpr double kLon0 = 2.0, kLat0 = 41.0, kStep = 0.00005;  // about 5 m between grid nodes

// Two floors of a square corridor grid, one line string per edge, joined by a lift in each
// corner; the route crosses the upper floor from corner to corner.
struct SyntheticGraph {
    NTVariant graph;
    NTMapPos from, to;          // Web Mercator, z = level x 5
    NTMapPos fromNode, toNode;  // the corner nodes nearest them, where both searches start and end alike
};

const SyntheticGraph& syntheticGraph(int edges) {
    static std::map<int, SyntheticGraph> made;
    if (auto found = made.find(edges); found != made.end()) return found->second;
    int side = static_cast<int>(std::sqrt(edges / 4.0)) + 1;  // 2 floors x 2 (side - 1) side edges
    auto at = [](int i, int j, int level) { return nlohmann::json{kLon0 + i * kStep, kLat0 + j * kStep, level * 5}; };
    auto feature = [](nlohmann::json a, nlohmann::json b, const char* type) {
        return nlohmann::json{{"type", "Feature"},
                              {"geometry", {{"type", "LineString"}, {"coordinates", {a, b}}}},
                              {"properties", {{"type", type}, {"building_id", "1"}}}};
    };
    nlohmann::json features = nlohmann::json::array();
    for (int level = 0; level < 2; ++level)
        for (int i = 0; i < side; ++i)
            for (int j = 0; j < side; ++j) {
                if (i + 1 < side) features.push_back(feature(at(i, j, level), at(i + 1, j, level), "corridor"));
                if (j + 1 < side) features.push_back(feature(at(i, j, level), at(i, j + 1, level), "corridor"));
            }
    for (auto [i, j] : {std::pair{0, 0}, {side - 1, 0}, {0, side - 1}, {side - 1, side - 1}})
        features.push_back(feature(at(i, j, 0), at(i, j, 1), "elevator"));
    NTEPSG3857 mercator;
    SyntheticGraph graph{NTVariant(nlohmann::json{{"type", "FeatureCollection"}, {"features", features}}),
                         mercator.fromWgs84({kLon0 + 0.3 * kStep, kLat0 + 0.2 * kStep, 5}),
                         mercator.fromWgs84({kLon0 + (side - 1.2) * kStep, kLat0 + (side - 1.3) * kStep, 5}),
                         mercator.fromWgs84({kLon0, kLat0, 5}),
                         mercator.fromWgs84({kLon0 + (side - 1) * kStep, kLat0 + (side - 1) * kStep, 5})};
    return made.emplace(edges, std::move(graph)).first->second;
}

// The textbook version: nodes keyed by their positions, adjacency lists weighted in seconds by the
// same speeds, the ends taken to the nearest node of their level, a binary heap with lazy deletion.
class PlainDijkstra {
public:
    explicit PlainDijkstra(const NTVariant& graph) {
        NTEPSG3857 mercator;
        for (const auto& feature : graph.json()["features"]) {
            const auto& line = feature["geometry"]["coordinates"];
            double speed = feature["properties"]["type"] == "elevator" ? 0.5 : 1.0;
            size_t a = node(line[0], mercator), b = node(line[1], mercator);
            const Node &p = nodes_[a], &q = nodes_[b];
            double scale = 1 / std::cosh((p.y + q.y) / 2 / NTEPSG3857::kEarthRadius);
            double seconds = std::hypot(std::hypot(q.x - p.x, q.y - p.y) * scale, q.z - p.z) / speed;
            adjacency_[a].push_back({b, seconds});
            adjacency_[b].push_back({a, seconds});
        }
    }

    // The nodes from the goal back to the start; with total, also the route's cost in seconds.
    std::vector<size_t> route(const NTMapPos& from, const NTMapPos& to, double* total = nullptr) const {
        size_t start = nearest(from), goal = nearest(to);
        std::vector<double> cost(nodes_.size(), std::numeric_limits<double>::infinity());
        std::vector<size_t> previous(nodes_.size(), start);
        using Entry = std::pair<double, size_t>;
        std::priority_queue<Entry, std::vector<Entry>, std::greater<>> frontier;
        cost[start] = 0;
        frontier.push({0, start});
        while (!frontier.empty()) {
            auto [c, u] = frontier.top();
            frontier.pop();
            if (c > cost[u]) continue;
            if (u == goal) break;
            for (auto [v, w] : adjacency_[u])
                if (c + w < cost[v]) {
                    cost[v] = c + w;
                    previous[v] = u;
                    frontier.push({cost[v], v});
                }
        }
        if (total != nullptr) *total = cost[goal];
        std::vector<size_t> path;
        if (cost[goal] == std::numeric_limits<double>::infinity()) return path;
        for (size_t v = goal; v != start; v = previous[v]) path.push_back(v);
        path.push_back(start);
        return path;
    }

private:
    struct Node {
        double x, y, z;
    };
    struct Key {
        double lon, lat, z;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& k) const {
            return std::hash<double>()(k.lon) * 31 ^ std::hash<double>()(k.lat) * 17 ^ std::hash<double>()(k.z);
        }
    };

    size_t node(const nlohmann::json& position, const NTEPSG3857& mercator) {
        Key key{position[0].get<double>(), position[1].get<double>(), position[2].get<double>()};
        auto [found, added] = index_.try_emplace(key, nodes_.size());
        if (added) {
            NTMapPos p = mercator.fromWgs84({key.lon, key.lat});
            nodes_.push_back({p.getX(), p.getY(), key.z});
            adjacency_.emplace_back();
        }
        return found->second;
    }

    size_t nearest(const NTMapPos& pos) const {
        size_t best = 0;
        double bestDistance = std::numeric_limits<double>::infinity();
        for (size_t i = 0; i < nodes_.size(); ++i) {
            if (nodes_[i].z != pos.getZ()) continue;
            double distance = std::hypot(nodes_[i].x - pos.getX(), nodes_[i].y - pos.getY());
            if (distance < bestDistance) best = i, bestDistance = distance;
        }
        return best;
    }

    std::unordered_map<Key, size_t, KeyHash> index_;
    std::vector<Node> nodes_;
    std::vector<std::vector<std::pair<size_t, double>>> adjacency_;
};

std::shared_ptr<NTRoutingRequest> requestFor(const SyntheticGraph& graph) {
    return std::make_shared<NTRoutingRequest>(std::make_shared<NTEPSG3857>(), NTMapPosVector{graph.from, graph.to});
}

// Both sides of a comparison must find routes of the same cost. The timed ends lie off the nodes,
// where the router enters the nearest edge part-way and the plain search starts at the nearest node;
// from the corner nodes nearest them both start and end alike, and the router's time (no waits on
// this graph) must be the plain search's cost in seconds. Checked once per graph size, untimed.
bool routesAgree(int edges) {
    static std::map<int, bool> checked;
    if (auto found = checked.find(edges); found != checked.end()) return found->second;
    const auto& graph = syntheticGraph(edges);
    const auto result = NTSGREOfflineRoutingService(graph.graph)
                            .calculateRoute(std::make_shared<NTRoutingRequest>(
                                std::make_shared<NTEPSG3857>(), NTMapPosVector{graph.fromNode, graph.toNode}));
    double plainCost = 0.0;
    PlainDijkstra(graph.graph).route(graph.fromNode, graph.toNode, &plainCost);
    const bool agree = result && std::fabs(result->getTotalTime() - plainCost) <= 1e-6 * std::max(1.0, plainCost);
    return checked.emplace(edges, agree).first->second;
}

void checkRoutesAgree(benchmark::State& state) {
    if (!routesAgree(static_cast<int>(state.range(0))))
        state.SkipWithError("the router's route and the plain route differ in cost");
}

void BM_RouterLoadAndRoute(benchmark::State& state) {
    checkRoutesAgree(state);
    const auto& graph = syntheticGraph(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        NTSGREOfflineRoutingService router(graph.graph);
        auto result = router.calculateRoute(requestFor(graph));
        if (!result) state.SkipWithError("no route");
        benchmark::DoNotOptimize(result);
    }
}

void BM_PlainLoadAndRoute(benchmark::State& state) {
    checkRoutesAgree(state);
    const auto& graph = syntheticGraph(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        PlainDijkstra plain(graph.graph);
        auto path = plain.route(graph.from, graph.to);
        if (path.empty()) state.SkipWithError("no route");
        benchmark::DoNotOptimize(path);
    }
}

void BM_RouterRouteOnly(benchmark::State& state) {
    checkRoutesAgree(state);
    const auto& graph = syntheticGraph(static_cast<int>(state.range(0)));
    NTSGREOfflineRoutingService router(graph.graph);
    auto request = requestFor(graph);
    for (auto _ : state) benchmark::DoNotOptimize(router.calculateRoute(request));
}

void BM_PlainRouteOnly(benchmark::State& state) {
    checkRoutesAgree(state);
    const auto& graph = syntheticGraph(static_cast<int>(state.range(0)));
    PlainDijkstra plain(graph.graph);
    for (auto _ : state) benchmark::DoNotOptimize(plain.route(graph.from, graph.to));
}

BENCHMARK(BM_RouterLoadAndRoute)->Arg(10000)->Arg(50000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainLoadAndRoute)->Arg(10000)->Arg(50000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RouterRouteOnly)->Arg(10000)->Arg(50000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainRouteOnly)->Arg(10000)->Arg(50000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace platform
