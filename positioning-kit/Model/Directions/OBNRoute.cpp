/*
 * Answers questions about a finished route by walking its steps and indications in order. Points
 * come from the step list through OBNRouteHelper, and segments() cuts those points wherever the
 * floor changes. Indication lookups compare a step's index with the origin and destination indices
 * of an indication, so they depend on step numbering rather than on list position.
 */
#include "Model/Directions/OBNRoute.h"

#include <cmath>

float OBNRoute::timeToGoalSeconds() const { return std::ceil(timeToGoal); }

OBNPointList OBNRoute::points() const { return OBNRouteHelper::routeStepsToPoints(routeSteps); }

std::vector<OBNRouteSegment> OBNRoute::segments() const {
    return OBNRouteHelper::routePointsToSegmentsByFloor(points());
}

// Both ends of the range are inclusive, and the first match wins when ranges overlap.
std::optional<OBNIndication> OBNRoute::indicationForStep(const OBNRouteStep& step) const {
    for (const auto& indication : indications) {
        if (indication.originStepIndex <= step.index && step.index <= indication.destinationStepIndex)
            return indication;
    }
    return std::nullopt;
}

OBNIndication OBNRoute::indicationForNextStep(const std::shared_ptr<OBNRouteStep>& step) const {
    const int64_t index = step ? step->index : 0;
    if (indications.size() <= 1) return OBNIndication::indicationWithEndAction();
    for (size_t i = 0; i + 1 < indications.size(); ++i) {
        if (indications[i].originStepIndex < index && indications[i].destinationStepIndex >= index - 1) {
            return indications[i + 1];
        }
    }
    return OBNIndication::indicationWithEndAction();
}

OBNPointList OBNRouteHelper::routeStepsToPoints(const OBNRouteStepList& steps) {
    return routeStepsToPoints(steps, nullptr, nullptr);
}

// With steps 0, 1, 2 and current step 1, the result is the closest point, the start of step 2 and
// the end of step 2.
OBNPointList OBNRouteHelper::routeStepsToPoints(const OBNRouteStepList& steps,
                                                const std::shared_ptr<OBNRouteStep>& currentStep,
                                                const std::shared_ptr<OBNPoint>& closestPoint) {
    OBNPointList points;
    if (closestPoint) points.push_back(closestPoint);
    // The back() call below needs at least one step.
    if (steps.empty()) return points;
    for (const auto& step : steps) {
        if (!currentStep || step->index > currentStep->index) points.push_back(step->from);
    }
    points.push_back(steps.back()->to);
    return points;
}

std::vector<OBNRouteSegment> OBNRouteHelper::routePointsToSegmentsByFloor(const OBNPointList& points) {
    std::vector<OBNRouteSegment> segments;
    for (const auto& point : points) {
        // Only the last segment is compared, so floors A, A, B, A give three segments: returning
        // to a floor opens a new one.
        if (segments.empty() || segments.back().floorIdentifier != point->floorIdentifier) {
            segments.emplace_back(point->floorIdentifier, OBNPointList{});
        }
        segments.back().points.push_back(point);
    }
    return segments;
}

std::optional<std::string> OBNFloorUtils::floorIdentifierFromLevel(int64_t level,
                                                                   const OBNFloorsDictionary* floorsDict) {
    if (!floorsDict) return std::nullopt;
    // The map is walked in key order, null floors are skipped, and the floor's own identifier is
    // returned rather than the key.
    for (const auto& [identifier, floor] : *floorsDict) {
        if (floor && floor->level() == level) return floor->identifier;
    }
    return std::nullopt;
}
