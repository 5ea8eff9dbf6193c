#pragma once
// Turns a directions request into a route over the building's path graph: steps with
// geographic and cartesian ends and accumulated distances, then indications.
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "Model/Directions/OBNDirectionsRequest.h"
#include "Model/Directions/OBNRoute.h"
#include "Model/OBNBuilding.h"
#include "Model/OBNGraph.h"

using OBNRouteOptionTable = std::map<std::string, OBNNumber>;

class OBNRouteCalculatorProtocol {
public:
    virtual ~OBNRouteCalculatorProtocol() = default;
    virtual OBNRoute calculateRouteWithRequest(const OBNDirectionsRequest& request) = 0;
    // The request with these options over its own ("accessible", "initialBearing"); the graph
    // keeps the floor-change cost it was built with.
    virtual OBNRoute calculateRouteWithRequest(const OBNDirectionsRequest& request,
                                               const OBNRouteOptionTable& options) = 0;
    // The better of two routes: the shorter of those that reach their destination, the first on
    // a tie; nothing when neither does.
    virtual std::optional<OBNRoute> getBestOptimizationWithRoute(const OBNRoute& route,
                                                                 const OBNRoute& otherRoute) const = 0;
};

class OBNBaseRouteCalculator : public OBNRouteCalculatorProtocol {
public:
    OBNBaseRouteCalculator(std::shared_ptr<OBNBuilding> building, std::shared_ptr<OBNGraph> graph)
        : building_(std::move(building)), graph_(std::move(graph)) {}

    OBNRoute calculateRouteWithRequest(const OBNDirectionsRequest& request) override;
    OBNRoute calculateRouteWithRequest(const OBNDirectionsRequest& request,
                                       const OBNRouteOptionTable& options) override;
    std::optional<OBNRoute> getBestOptimizationWithRoute(const OBNRoute& route,
                                                         const OBNRoute& otherRoute) const override;
    std::shared_ptr<OBNIndoorRoute> calculateIndoorRouteWithRequest(const OBNDirectionsRequest& request) const;
    static OBNRouteStepList getRouteStepsFromIndoorRoute(const OBNIndoorRoute& indoorRoute,
                                                         const OBNBuilding& building);

    std::shared_ptr<OBNBuilding> building() const;
    std::shared_ptr<OBNGraph> graph() const;

private:
    mutable std::mutex mutex_;
    std::shared_ptr<OBNBuilding> building_;
    std::shared_ptr<OBNGraph> graph_;
};

class OBNShortestRouteCalculator final : public OBNBaseRouteCalculator {
public:
    using OBNBaseRouteCalculator::OBNBaseRouteCalculator;
};

// Chooses the calculator for a request (always the shortest route) and adds the building to the route.
class OBNIndoorRouteCalculator {
public:
    static std::shared_ptr<OBNIndoorRouteCalculator> initWithBuilding(std::shared_ptr<OBNBuilding> building,
                                                                      std::shared_ptr<OBNGraph> graph);
    OBNRoute calculateRouteWithRequest(const OBNDirectionsRequest& request);
    OBNRoute calculateRouteWithRequest(const OBNDirectionsRequest& request, const OBNRouteOptionTable& options);
    std::shared_ptr<OBNRouteCalculatorProtocol> getRouteCalculatorForRequest(const OBNDirectionsRequest& request) const;

    std::shared_ptr<OBNBuilding> building;
    std::shared_ptr<OBNGraph> graph;
};
