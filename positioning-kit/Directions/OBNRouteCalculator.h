#pragma once
// Turns a directions request into a route over the building's path graph: steps with
// geographic and cartesian ends and accumulated distances, then indications.
#include <memory>
#include <mutex>

#include "Model/Directions/OBNDirectionsRequest.h"
#include "Model/Directions/OBNRoute.h"
#include "Model/OBNBuilding.h"
#include "Model/OBNGraph.h"

class OBNRouteCalculatorProtocol {
public:
    virtual ~OBNRouteCalculatorProtocol() = default;
    virtual OBNRoute calculateRouteWithRequest(const OBNDirectionsRequest& request) = 0;
};

class OBNBaseRouteCalculator : public OBNRouteCalculatorProtocol {
public:
    OBNBaseRouteCalculator(std::shared_ptr<OBNBuilding> building, std::shared_ptr<OBNGraph> graph)
        : building_(std::move(building)), graph_(std::move(graph)) {}

    OBNRoute calculateRouteWithRequest(const OBNDirectionsRequest& request) override;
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
    std::shared_ptr<OBNRouteCalculatorProtocol> getRouteCalculatorForRequest(const OBNDirectionsRequest& request) const;

    std::shared_ptr<OBNBuilding> building;
    std::shared_ptr<OBNGraph> graph;
};
