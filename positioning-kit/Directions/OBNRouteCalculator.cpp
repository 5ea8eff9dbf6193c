/*
 * Computes a route by searching the path graph between two indoor points, then turning the graph's
 * steps into route steps that carry both coordinate forms and the distances still to go.
 * Indications are derived last, because they are made from the finished steps. A search that finds
 * nothing still gives a route, with no steps and distance 0. The indoor calculator creates a base
 * calculator for each request, delegates to it and attaches the building to the result.
 */
#include "Directions/OBNRouteCalculator.h"

#include "Directions/OBNIndicationsManager.h"
#include "Model/OBNCoordinateConverter.h"

namespace {

// A point without cartesian coordinates is taken as (0, 0), and a floor identifier that does not
// start with a number becomes level 0.
OBNIndoorPoint indoorPointOf(const OBNPoint& point) {
    const double x = point.cartesianCoordinate ? point.cartesianCoordinate->x : 0.0;
    const double y = point.cartesianCoordinate ? point.cartesianCoordinate->y : 0.0;
    return OBNIndoorPoint(OBNNumber(static_cast<float>(x)), OBNNumber(static_cast<float>(y)),
                          OBNNumber(static_cast<long long>(std::atoll(point.floorIdentifier.c_str()))));
}

std::shared_ptr<OBNPoint> routePointOf(const OBNIndoorPoint& indoorPoint, const OBNCoordinateConverter& converter,
                                       const std::string& buildingIdentifier) {
    auto cartesian = OBNCartesianCoordinate::coordinateWithX(indoorPoint.x.floatValue(), indoorPoint.y.floatValue());
    return std::make_shared<OBNPoint>(converter.toLocationCoordinate(*cartesian), buildingIdentifier,
                                      indoorPoint.level_identifier.text(), cartesian);
}

}  // namespace

// The returned shared pointer keeps the building alive for the caller after the lock is released.
std::shared_ptr<OBNBuilding> OBNBaseRouteCalculator::building() const {
    std::lock_guard lock(mutex_);
    return building_;
}

std::shared_ptr<OBNGraph> OBNBaseRouteCalculator::graph() const {
    std::lock_guard lock(mutex_);
    return graph_;
}

OBNRoute OBNBaseRouteCalculator::calculateRouteWithRequest(const OBNDirectionsRequest& request) {
    OBNRouteStepList steps;
    auto building = this->building();
    // The steps stay empty when there is no graph, origin, destination, path or building.
    if (auto indoorRoute = calculateIndoorRouteWithRequest(request); indoorRoute && building) {
        steps = getRouteStepsFromIndoorRoute(*indoorRoute, *building);
    }
    // Distances accumulate from the end, so the first step's distance to the goal is the length of
    // the whole route.
    const float distance = steps.empty() ? 0.0f : steps.front()->distanceToGoal;
    OBNRoute route(request.origin, request.destination, steps, {}, distance);
    route.indications = OBNIndicationsManager::sharedInstance().indicationsFromRoute(route, request);
    if (request.floors)
        route.options.internalFloors = OBNIndicationsManager::floorsDictionaryWithFloors(*request.floors);
    return route;
}

OBNRoute OBNBaseRouteCalculator::calculateRouteWithRequest(const OBNDirectionsRequest& request,
                                                           const OBNRouteOptionTable& options) {
    OBNDirectionsRequest withOptions = request;
    // Options are written into a copy, replacing equal keys, so the caller's request is left as it
    // was.
    for (const auto& [key, value] : options) withOptions.options[key] = value;
    return calculateRouteWithRequest(withOptions);
}

std::optional<OBNRoute> OBNBaseRouteCalculator::getBestOptimizationWithRoute(const OBNRoute& route,
                                                                             const OBNRoute& otherRoute) const {
    // Reaching the destination is judged by the steps, not the distance: a route without steps has
    // distance 0 and would otherwise beat a real one.
    const bool reaches = !route.routeSteps.empty();
    const bool otherReaches = !otherRoute.routeSteps.empty();
    if (reaches && (!otherReaches || route.distance <= otherRoute.distance)) return route;
    if (otherReaches) return otherRoute;
    return std::nullopt;
}

std::shared_ptr<OBNIndoorRoute> OBNBaseRouteCalculator::calculateIndoorRouteWithRequest(
    const OBNDirectionsRequest& request) const {
    auto graph = this->graph();
    if (!graph || !request.origin || !request.destination) return nullptr;
    return graph->shortestRouteFromIndoorPoint(indoorPointOf(*request.origin), indoorPointOf(*request.destination),
                                               request.accessibility());
}

OBNRouteStepList OBNBaseRouteCalculator::getRouteStepsFromIndoorRoute(const OBNIndoorRoute& indoorRoute,
                                                                      const OBNBuilding& building) {
    const OBNCoordinateConverter converter(building.dimensions(), building.center(), building.rotation);
    const std::string buildingIdentifier = building.identifier.value_or("(null)");
    const int64_t count = static_cast<int64_t>(indoorRoute.steps.size());
    OBNRouteStepList steps(indoorRoute.steps.size());
    // Walking from the last step to the first lets each step take its remaining distances from
    // running sums. With costs 4, 10 and 6 and a floor change in the middle step, the distances to
    // the goal are 20, 16 and 6, and those to the floor change are 14, 10 and none.
    float toGoal = 0.0f;
    std::optional<float> toFloorChange;
    for (int64_t i = count - 1; i >= 0; --i) {
        const auto& graphStep = *indoorRoute.steps[i];
        auto from = routePointOf(*graphStep.indoorPoint, converter, buildingIdentifier);
        // A step without a destination ends where it starts, so it never counts as a floor change.
        auto to = routePointOf(graphStep.destination ? *graphStep.destination : *graphStep.indoorPoint, converter,
                               buildingIdentifier);
        const float cost = graphStep.cost.floatValue();
        toGoal += cost;
        if (from->floorIdentifier != to->floorIdentifier) {
            // Restarts the sum instead of adding to it, so earlier steps measure to the nearest
            // floor change ahead, including the cost of the changing step itself.
            toFloorChange = cost;
        } else if (toFloorChange) {
            *toFloorChange += cost;
        }
        // The last step has -1 as its next index.
        steps[i] = std::make_shared<OBNRouteStep>(i, from, to, i == 0, i == count - 1, i < count - 1 ? i + 1 : -1, cost,
                                                  toGoal, toFloorChange);
    }
    return steps;
}

std::shared_ptr<OBNIndoorRouteCalculator> OBNIndoorRouteCalculator::initWithBuilding(
    std::shared_ptr<OBNBuilding> building, std::shared_ptr<OBNGraph> graph) {
    auto calculator = std::make_shared<OBNIndoorRouteCalculator>();
    calculator->building = std::move(building);
    calculator->graph = std::move(graph);
    return calculator;
}

std::shared_ptr<OBNRouteCalculatorProtocol> OBNIndoorRouteCalculator::getRouteCalculatorForRequest(
    const OBNDirectionsRequest&) const {
    // The public fields are read on each call, so a replaced building or graph takes effect with
    // the next request.
    return std::make_shared<OBNShortestRouteCalculator>(building, graph);
}

OBNRoute OBNIndoorRouteCalculator::calculateRouteWithRequest(const OBNDirectionsRequest& request) {
    return calculateRouteWithRequest(request, {});
}

OBNRoute OBNIndoorRouteCalculator::calculateRouteWithRequest(const OBNDirectionsRequest& request,
                                                             const OBNRouteOptionTable& options) {
    OBNRoute route = getRouteCalculatorForRequest(request)->calculateRouteWithRequest(request, options);
    route.options.internalBuilding = building;
    return route;
}
