/*
 * Holds a route as a list of shared steps, with an empty list standing for no valid route. Steps
 * are passed in and handed out as shared pointers, so a change made through one is seen by every
 * holder.
 */
#pragma once
// A route found on a path graph: steps in walking order, each with its route cost.
#include <memory>
#include <string>
#include <vector>

#include "Model/OBNIndoorPoint.h"
#include "Model/OBNNumber.h"

class OBNIndoorRouteStep {
public:
    OBNIndoorRouteStep() = default;
    // Leaves destination null, so code reading it must allow for a step without one.
    OBNIndoorRouteStep(std::shared_ptr<OBNIndoorPoint> indoorPoint, OBNNumber cost)
        : indoorPoint(std::move(indoorPoint)), cost(cost) {}
    OBNIndoorRouteStep(std::shared_ptr<OBNIndoorPoint> indoorPoint, std::shared_ptr<OBNIndoorPoint> destination,
                       OBNNumber cost)
        : indoorPoint(std::move(indoorPoint)), cost(cost), destination(std::move(destination)) {}
    std::string description() const;

    std::shared_ptr<OBNIndoorPoint> indoorPoint;
    OBNNumber cost;
    std::shared_ptr<OBNIndoorPoint> destination;
};

class OBNIndoorRoute {
public:
    float length() const;
    // Looks only at the number of steps; a null entry in the list would still count.
    bool isValid() const { return !steps.empty(); }
    bool isFirstStep(const std::shared_ptr<OBNIndoorRouteStep>& step) const;
    bool isLastStep(const std::shared_ptr<OBNIndoorRouteStep>& step) const;
    std::vector<std::shared_ptr<OBNIndoorRouteStep>> stepsAtLevel(const OBNNumber& level) const;
    std::string description() const;

    std::vector<std::shared_ptr<OBNIndoorRouteStep>> steps;
};
