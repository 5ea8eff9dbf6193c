#pragma once
// An indoor route: origin, destination, numbered steps (the last one of zero length at the
// destination), indications, length in metres and time at 1 m/s; and its helpers.
#include <any>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Model/Directions/OBNIndication.h"
#include "Model/Directions/OBNRouteStep.h"
#include "Model/OBNBuilding.h"
#include "Model/OBNFloor.h"

using OBNFloorsDictionary = std::map<std::string, std::shared_ptr<OBNFloor>>;
using OBNPointList = std::vector<std::shared_ptr<OBNPoint>>;

// The route's options: "internalFloors" and "internalBuilding".
struct OBNRouteOptions {
    std::optional<OBNFloorsDictionary> internalFloors;
    std::shared_ptr<OBNBuilding> internalBuilding;
};

// A run of consecutive route points on one floor.
class OBNRouteSegment {
public:
    OBNRouteSegment(std::string floorIdentifier, OBNPointList points)
        : floorIdentifier(std::move(floorIdentifier)), points(std::move(points)) {}
    std::string floorIdentifier;
    OBNPointList points;
};

class OBNRoute {
public:
    OBNRoute() = default;
    OBNRoute(std::shared_ptr<OBNPoint> origin, std::shared_ptr<OBNPoint> destination, OBNRouteStepList routeSteps,
             std::vector<OBNIndication> indications, float distance, OBNRouteOptions options = {})
        : origin(std::move(origin)),
          destination(std::move(destination)),
          routeSteps(std::move(routeSteps)),
          indications(std::move(indications)),
          distance(distance),
          timeToGoal(distance),
          options(std::move(options)) {}

    // Whole seconds, rounded up.
    float timeToGoalSeconds() const;
    OBNPointList points() const;
    std::vector<OBNRouteSegment> segments() const;
    std::optional<OBNIndication> indicationForStep(const OBNRouteStep& step) const;
    // The indication after the one covering the step; an end indication when there is none.
    OBNIndication indicationForNextStep(const std::shared_ptr<OBNRouteStep>& step) const;

    std::shared_ptr<OBNPoint> origin;
    std::shared_ptr<OBNPoint> destination;
    OBNRouteStepList routeSteps;
    std::vector<OBNIndication> indications;
    float distance = 0.0f;
    float timeToGoal = 0.0f;
    OBNRouteOptions options;
};

class OBNRouteHelper {
public:
    static OBNPointList routeStepsToPoints(const OBNRouteStepList& steps);
    // The closest point (when given), then the start of every step after the current one (every
    // step without a current one), then the end of the last step.
    static OBNPointList routeStepsToPoints(const OBNRouteStepList& steps,
                                           const std::shared_ptr<OBNRouteStep>& currentStep,
                                           const std::shared_ptr<OBNPoint>& closestPoint);
    static std::vector<OBNRouteSegment> routePointsToSegmentsByFloor(const OBNPointList& points);
};

class OBNFloorUtils {
public:
    // The identifier of the first floor of that level; level 0 is an ordinary level.
    static std::optional<std::string> floorIdentifierFromLevel(int64_t level, const OBNFloorsDictionary* floorsDict);
};
