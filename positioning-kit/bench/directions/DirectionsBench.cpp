// A route request with steps and indications plus one navigation update on a 500-step route, and
// a route request on the 10,000-node graph, each beside the plain Dijkstra of the same graph.
#include <benchmark/benchmark.h>

#include "DebugTool/OBNConsole.h"
#include "Directions/OBNRouteCalculator.h"
#include "NavigationManager/OBNNavigationManager.h"
#include "PlainDijkstra.h"
#include "SyntheticPathGraph.h"
#include "platform/foundation/ManualExecutor.h"

namespace {

// Used for the timed plain searches and for the agreement check alike. It has to match what the
// route request charges for a floor change, or the two could prefer different routes.
constexpr long long kFloorChangeCost = 6;

// A zigzag corridor of 501 nodes on floor 1: 500 edges that turn left and right in turn.
SyntheticPathGraph zigzagCorridor() {
    SyntheticPathGraph graph;
    for (long long i = 0; i <= 500; ++i) {
        auto node = std::make_shared<OBNNode>();
        node->identifier = OBNNumber(i + 1);
        node->indoorLevelIdentifier = OBNNumber(1);
        node->x = OBNNumber(static_cast<float>(i * 2));
        // Integer division keeps y the same for two nodes in a row: nodes 0 to 5 get 0, 0, 2, 2,
        // 0, 0. Edges are thus flat, rising, flat, falling, and the direction changes at every
        // inner node.
        node->y = OBNNumber(static_cast<float>((i / 2) % 2 == 0 ? 0 : 2));
        graph.nodes.push_back(node);
        // Identifiers start at 1, so node i has identifier i + 1 and this link joins it to the
        // node before. The first node has none before it, which gives 500 links for 501 nodes.
        if (i > 0) {
            auto link = std::make_shared<OBNLink>();
            link->sourceNodeIdentifier = OBNNumber(i);
            link->destinationNodeIdentifier = OBNNumber(i + 1);
            graph.links.push_back(link);
        }
    }
    graph.source = OBNIndoorPoint(OBNNumber(0.0f), OBNNumber(0.0f), OBNNumber(1));
    graph.destination = OBNIndoorPoint(graph.nodes.back()->x, graph.nodes.back()->y, OBNNumber(1));
    return graph;
}

std::shared_ptr<OBNBuilding> building() {
    auto made = std::make_shared<OBNBuilding>();
    made->identifier = "1";
    made->latitude = OBNNumber(40.0);
    made->longitude = OBNNumber(-3.0);
    // Wide enough for the corridor, whose last node lies at x = 500 * 2 = 1000.
    made->width = OBNNumber(1000.0);
    made->height = OBNNumber(200.0);
    made->rotation = std::make_shared<OBNAngle>(0.0f);
    return made;
}

// Every point gets the building's own latitude and longitude; only the cartesian coordinate and
// the floor tell points apart.
std::shared_ptr<OBNPoint> pointOf(const OBNIndoorPoint& point) {
    return std::make_shared<OBNPoint>(
        OBNCoordinate2D{40.0, -3.0}, "1", point.level_identifier.text(),
        OBNCartesianCoordinate::coordinateWithX(point.x.floatValue(), point.y.floatValue()));
}

// Floor identifiers are the level numbers as text, the same form pointOf gives its points. The
// corridor uses only the first of the two floors.
OBNDirectionsRequest requestOf(const SyntheticPathGraph& graph) {
    OBNFloorList floors;
    for (int level = 1; level <= 2; ++level) {
        auto floor = std::make_shared<OBNFloor>();
        floor->identifier = std::to_string(level);
        floor->setLevel(level);
        floors.push_back(floor);
    }
    return OBNDirectionsRequest(1, pointOf(graph.source), pointOf(graph.destination), {}, floors);
}

// The route's points in walking order: each step's start, then the last step's end.
std::vector<OBNIndoorPoint> pointsOf(const OBNRoute& route) {
    // Reverses pointOf, and needs a floor identifier that is a number, since std::stoi throws on
    // other text.
    const auto indoor = [](const OBNPoint& point) {
        return OBNIndoorPoint(OBNNumber(static_cast<float>(point.cartesianCoordinate->x)),
                              OBNNumber(static_cast<float>(point.cartesianCoordinate->y)),
                              OBNNumber(std::stoi(point.floorIdentifier)));
    };
    std::vector<OBNIndoorPoint> points;
    for (const auto& step : route.routeSteps) points.push_back(indoor(*step->from));
    // A route of 500 steps gives 501 points; one without steps gives none, and there is no last
    // step to read.
    if (!route.routeSteps.empty()) points.push_back(indoor(*route.routeSteps.back()->to));
    return points;
}

// Both sides of a comparison must find routes of the same cost: the request's route, node to node,
// must be a cheapest route for the plain search. Checked once per case, outside the timing.
void checkRouteAgrees(benchmark::State& state, const SyntheticPathGraph& synthetic) {
    // The check builds its own graph and calculator, so the ones being timed have not answered a
    // request before their loop starts.
    const OBNDirectionsRequest request = requestOf(synthetic);
    auto graph = std::make_shared<OBNGraph>(synthetic.nodes, synthetic.links, request);
    const OBNRoute route =
        OBNIndoorRouteCalculator::initWithBuilding(building(), graph)->calculateRouteWithRequest(request);
    // An error set before the timing loop keeps the loop from running, so a case with disagreeing
    // routes reports the error instead of a time.
    if (!cheapestThroughNodes(pointsOf(route), PlainDijkstra(synthetic, kFloorChangeCost)))
        state.SkipWithError("the route request's route and the plain route differ in cost");
}

void BM_DirectionsRouteAndNavigationUpdate500Steps(benchmark::State& state) {
    const SyntheticPathGraph corridor = zigzagCorridor();
    checkRouteAgrees(state, corridor);
    const OBNDirectionsRequest request = requestOf(corridor);
    auto graph = std::make_shared<OBNGraph>(corridor.nodes, corridor.links, request);
    auto calculator = OBNIndoorRouteCalculator::initWithBuilding(building(), graph);
    platform::ManualExecutor executor;
    auto navigation = OBNNavigationManager::make();
    // The location is about halfway along the corridor: x = 501 lies between the nodes at (500, 2)
    // and (502, 2), and y = 1 puts it one unit off that edge.
    auto location = std::make_shared<OBNLocation>(
        0.0, pointOf(OBNIndoorPoint(OBNNumber(501.0f), OBNNumber(1.0f), OBNNumber(1))), 0.0f, 0.0f, 1, 2.0f, "phone");
    // The update's log lines are written as in a host, but not shown.
    OBNConsole::setSink([](const std::string&) {});
    for (auto _ : state) {
        // Each round makes a new route and hands it to the same navigation manager, so the time
        // covers the request, the start of navigation and one update.
        auto route = std::make_shared<OBNRoute>(calculator->calculateRouteWithRequest(request));
        // Every edge of the zigzag should become a step of its own; fewer steps would mean less
        // work than the case's name promises.
        if (route->routeSteps.size() < 500) state.SkipWithError("short route");
        navigation->requestNavigationUpdates(std::make_shared<OBNNavigationRequest>(route));
        navigation->updateWithLocation(location);
        // Work waiting on the executor is run inside the loop, so it is timed with its own round
        // and does not pile up for the next.
        executor.runUntilIdle();
        benchmark::DoNotOptimize(navigation->lastNavigationProgress());
    }
    // The sink is shared by the whole process, so the silent one must not stay for the cases that
    // follow.
    OBNConsole::setSink(nullptr);
}
BENCHMARK(BM_DirectionsRouteAndNavigationUpdate500Steps)->Unit(benchmark::kMicrosecond);

// Finding the closest nodes is part of the timed work, because the route request also starts from
// points and not from nodes. Building the search object stays outside, as building the graph does
// in the case above.
void BM_PlainDijkstraRoute500Steps(benchmark::State& state) {
    const SyntheticPathGraph corridor = zigzagCorridor();
    checkRouteAgrees(state, corridor);
    PlainDijkstra plain(corridor, kFloorChangeCost);
    for (auto _ : state)
        benchmark::DoNotOptimize(
            plain.route(plain.closestNode(corridor.source), plain.closestNode(corridor.destination)));
}
BENCHMARK(BM_PlainDijkstraRoute500Steps)->Unit(benchmark::kMicrosecond);

// Built on the first call and kept until the process ends, so both large cases search the same
// graph and neither pays for making it again.
const SyntheticPathGraph& largeBuilding() {
    static const SyntheticPathGraph graph = makeSyntheticPathGraph(10000, 20000, 20261216);
    return graph;
}

// A whole route request (search, steps, indications) on a graph prepared once.
void BM_DirectionsRouteOn10000Nodes(benchmark::State& state) {
    const auto& synthetic = largeBuilding();
    checkRouteAgrees(state, synthetic);
    const OBNDirectionsRequest request = requestOf(synthetic);
    auto graph = std::make_shared<OBNGraph>(synthetic.nodes, synthetic.links, request);
    auto calculator = OBNIndoorRouteCalculator::initWithBuilding(building(), graph);
    for (auto _ : state) {
        OBNRoute route = calculator->calculateRouteWithRequest(request);
        // An empty route would be timed as a very fast request, so it is reported as an error.
        if (route.routeSteps.empty()) state.SkipWithError("no route");
        benchmark::DoNotOptimize(route);
    }
}
BENCHMARK(BM_DirectionsRouteOn10000Nodes)->Unit(benchmark::kMillisecond);

// Covers the closest-node lookups and the search without steps or indications, as a base to hold
// the whole request against.
void BM_PlainDijkstraRouteOn10000Nodes(benchmark::State& state) {
    const auto& synthetic = largeBuilding();
    checkRouteAgrees(state, synthetic);
    PlainDijkstra plain(synthetic, kFloorChangeCost);
    for (auto _ : state)
        benchmark::DoNotOptimize(
            plain.route(plain.closestNode(synthetic.source), plain.closestNode(synthetic.destination)));
}
BENCHMARK(BM_PlainDijkstraRouteOn10000Nodes)->Unit(benchmark::kMillisecond);

}  // namespace
