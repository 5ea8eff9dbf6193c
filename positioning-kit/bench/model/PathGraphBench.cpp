// Path graph build plus route search against a plain Dijkstra over the same graph, in one run.
#include <benchmark/benchmark.h>

#include "PlainDijkstra.h"
#include "SyntheticPathGraph.h"

namespace {
constexpr size_t kNodes = 10000;
// The grid over 10000 nodes takes 19700 links (two floors of 4900 along the rows and 4950 along
// the columns), so 300 are left to join the floors. With 19700 or fewer there would be no link
// between floors and so no route to the destination.
constexpr size_t kLinks = 20000;
// Both the kit's cost calculator and the plain search take this value. If the two sides were given
// different ones, they would price floor changes differently and the cost check could fail.
constexpr long long kFloorChangeCost = 6;

// Each case calls this before its timed loop, so generating the graph is not measured, and the
// fixed seed gives every case the same nodes, links and end points.
const SyntheticPathGraph& building() {
    static const SyntheticPathGraph graph = makeSyntheticPathGraph(kNodes, kLinks, 20261216);
    return graph;
}

// Both sides of a comparison must find routes of the same cost; checked once per case.
bool routesAgree(const SyntheticPathGraph& synthetic) {
    const OBNGraph graph(synthetic.nodes, synthetic.links,
                         std::make_shared<const OBNEdgeCostCalculator>(kFloorChangeCost, 6));
    const auto route = graph.shortestRouteFromIndoorPoint(synthetic.source, synthetic.destination, 0);
    // A missing route counts as disagreement, and the && keeps it from being dereferenced.
    return route && sameCostAsPlain(*route, PlainDijkstra(synthetic, kFloorChangeCost));
}

void checkRoutesAgree(benchmark::State& state) {
    // The static makes the comparison run on the first call only. Later cases reuse the stored
    // answer, and each one reports a failure through its own state.
    static const bool agree = routesAgree(building());
    if (!agree) state.SkipWithError("the kit's route and the plain route differ in cost");
}

void BM_KitGraphBuildAndRoute(benchmark::State& state) {
    const auto& synthetic = building();
    checkRoutesAgree(state);
    auto costs = std::make_shared<const OBNEdgeCostCalculator>(kFloorChangeCost, 6);
    for (auto _ : state) {
        // Graph construction, the search and the destruction of both results fall inside the
        // timing, while the cost calculator is made once outside it.
        OBNGraph graph(synthetic.nodes, synthetic.links, costs);
        auto route = graph.shortestRouteFromIndoorPoint(synthetic.source, synthetic.destination, 0);
        benchmark::DoNotOptimize(route);
        if (!route) state.SkipWithError("no route");
    }
}
BENCHMARK(BM_KitGraphBuildAndRoute)->Unit(benchmark::kMillisecond);

void BM_PlainDijkstraBuildAndRoute(benchmark::State& state) {
    const auto& synthetic = building();
    checkRoutesAgree(state);
    for (auto _ : state) {
        PlainDijkstra plain(synthetic, kFloorChangeCost);
        // The plain search runs between node indices, so both free points are first mapped to
        // their nearest node on the same level. Each lookup scans all nodes and counts in the
        // timing.
        auto path = plain.route(plain.closestNode(synthetic.source), plain.closestNode(synthetic.destination));
        benchmark::DoNotOptimize(path);
        if (path.empty()) state.SkipWithError("no route");
    }
}
BENCHMARK(BM_PlainDijkstraBuildAndRoute)->Unit(benchmark::kMillisecond);

// A route on a graph prepared once, as the kit's directions ask for several routes.
void BM_KitRouteOnPreparedGraph(benchmark::State& state) {
    const auto& synthetic = building();
    checkRoutesAgree(state);
    OBNGraph graph(synthetic.nodes, synthetic.links,
                   std::make_shared<const OBNEdgeCostCalculator>(kFloorChangeCost, 6));
    for (auto _ : state)
        benchmark::DoNotOptimize(graph.shortestRouteFromIndoorPoint(synthetic.source, synthetic.destination, 0));
}
BENCHMARK(BM_KitRouteOnPreparedGraph)->Unit(benchmark::kMillisecond);

void BM_PlainDijkstraRouteOnly(benchmark::State& state) {
    const auto& synthetic = building();
    checkRoutesAgree(state);
    // Built outside the loop, so only the two nearest-node scans and the search are timed.
    PlainDijkstra plain(synthetic, kFloorChangeCost);
    for (auto _ : state)
        benchmark::DoNotOptimize(
            plain.route(plain.closestNode(synthetic.source), plain.closestNode(synthetic.destination)));
}
BENCHMARK(BM_PlainDijkstraRouteOnly)->Unit(benchmark::kMillisecond);
}  // namespace
