#pragma once
// Requests to the offline router and what it answers.
#include <memory>

#include "platform/map/NTGeometry.h"
#include "platform/map/NTProjection.h"
#include "platform/map/NTVariant.h"

namespace platform {

enum class NTRoutingAction : int {
    headOn = 0,      // the first instruction
    finish = 1,      // the last point
    noTurn = 2,      // the way changes (another edge kind) but simply goes on
    goStraight = 3,  // straight on across a junction into another edge kind
    turnRight = 4,
    uTurn = 5,
    turnLeft = 6,
    wait = 16,  // a delay of the edge that starts here; its time is the wait
};

class NTRoutingInstruction {
public:
    NTRoutingInstruction(NTRoutingAction action, int pointIndex, double distance, double time, double azimuth,
                         double turnAngle, NTVariant geometryTag)
        : action_(action),
          pointIndex_(pointIndex),
          distance_(distance),
          time_(time),
          azimuth_(azimuth),
          turnAngle_(turnAngle),
          geometryTag_(std::move(geometryTag)) {}

    NTRoutingAction getAction() const { return action_; }
    int getPointIndex() const { return pointIndex_; }
    double getDistance() const { return distance_; }                  // metres to the next instruction
    double getTime() const { return time_; }                          // seconds to the next instruction, or the wait
    double getAzimuth() const { return azimuth_; }                    // degrees clockwise from north, 0 to 360
    double getTurnAngle() const { return turnAngle_; }                // degrees, 0 to 180
    const NTVariant& getGeometryTag() const { return geometryTag_; }  // the edge's properties

private:
    NTRoutingAction action_;
    int pointIndex_;
    double distance_, time_, azimuth_, turnAngle_;
    NTVariant geometryTag_;
};

using NTRoutingInstructionVector = NTVector<NTRoutingInstruction>;

class NTRoutingRequest {
public:
    NTRoutingRequest(std::shared_ptr<NTProjection> projection, NTMapPosVector points)
        : projection_(std::move(projection)), points_(std::move(points)) {}
    const std::shared_ptr<NTProjection>& getProjection() const { return projection_; }
    const NTMapPosVector& getPoints() const { return points_; }

private:
    std::shared_ptr<NTProjection> projection_;
    NTMapPosVector points_;
};

class NTRoutingResult {
public:
    NTRoutingResult(std::shared_ptr<NTProjection> projection, NTMapPosVector points,
                    NTRoutingInstructionVector instructions, double totalDistance, double totalTime)
        : projection_(std::move(projection)),
          points_(std::move(points)),
          instructions_(std::move(instructions)),
          totalDistance_(totalDistance),
          totalTime_(totalTime) {}

    const std::shared_ptr<NTProjection>& getProjection() const { return projection_; }
    const NTMapPosVector& getPoints() const { return points_; }  // in the request's projection
    const NTRoutingInstructionVector& getInstructions() const { return instructions_; }
    double getTotalDistance() const { return totalDistance_; }  // metres
    double getTotalTime() const { return totalTime_; }          // seconds, waits included

private:
    std::shared_ptr<NTProjection> projection_;
    NTMapPosVector points_;
    NTRoutingInstructionVector instructions_;
    double totalDistance_, totalTime_;
};

}  // namespace platform
