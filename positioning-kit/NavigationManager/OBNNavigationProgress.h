#pragma once
// A user's progress along a route: the step they are on, where they are on the route, what is
// left and what to do now and next.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "Model/Directions/OBNRoute.h"
#include "Model/OBNLocation.h"

class OBNNavigationProgress {
public:
    std::vector<OBNRouteSegment> segments() const { return OBNRouteHelper::routePointsToSegmentsByFloor(points); }

    int64_t currentStepIndex = -1;
    std::shared_ptr<OBNRouteStep> routeStep;
    std::shared_ptr<OBNPoint> closestPointToRoute;
    std::shared_ptr<OBNLocation> closestLocationInRoute;
    float distanceToClosestPointInRoute = 0.0f;
    float distanceToEndStep = 0.0f;
    float timeToEndStep = 0.0f;
    float distanceToGoal = 0.0f;
    float timeToGoal = 0.0f;
    std::optional<OBNIndication> currentIndication;
    std::optional<OBNIndication> nextIndication;
    OBNPointList points;
};
