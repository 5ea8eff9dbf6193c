#pragma once
// One edge of a route: where it starts and ends, its cost and what lies ahead of it.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Model/OBNPoint.h"

class OBNRouteStep {
public:
    OBNRouteStep() : from(std::make_shared<OBNPoint>()), to(std::make_shared<OBNPoint>()) {}
    // A step distance that is not above 0 is replaced by the distance between the two points.
    OBNRouteStep(int64_t index, std::shared_ptr<OBNPoint> from, std::shared_ptr<OBNPoint> to, bool isFirst, bool isLast,
                 int64_t nextStepIndex, float stepDistance = 0.0f, float distanceToGoal = 0.0f,
                 std::optional<float> distanceToFloorChange = std::nullopt)
        : index(index),
          from(std::move(from)),
          to(std::move(to)),
          isFirst(isFirst),
          isLast(isLast),
          nextStepIndex(nextStepIndex),
          stepDistance(stepDistance),
          distanceToGoal(distanceToGoal),
          distanceToFloorChange(distanceToFloorChange) {
        if (this->stepDistance <= 0.0f && this->from && this->to)
            this->stepDistance = this->from->distanceToPoint(*this->to);
    }

    bool hasNext() const { return nextStepIndex != -1; }
    bool hasFloorChange() const { return from->floorIdentifier != to->floorIdentifier; }
    std::string description() const { return "from: " + from->description() + " and to: " + to->description(); }

    int64_t index = 0;
    std::shared_ptr<OBNPoint> from;
    std::shared_ptr<OBNPoint> to;
    bool isFirst = false;
    bool isLast = false;
    int64_t nextStepIndex = -1;
    float stepDistance = 0.0f;
    float distanceToGoal = 0.0f;
    std::optional<float> distanceToFloorChange;
};

using OBNRouteStepList = std::vector<std::shared_ptr<OBNRouteStep>>;
