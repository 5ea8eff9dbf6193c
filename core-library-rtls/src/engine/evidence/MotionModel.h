#pragma once

// Moves the particles between sensor sets: step length and heading change from the last
// two odometry readings, noise that grows with the filter's injection ratio, altitude from
// the altimeter, and floor changes through the cross-floor links of the path graph.

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/model/FloorsTable.h"
#include "engine/model/KISS.h"
#include "engine/evidence/Particle.h"
#include "engine/model/PathGraph.h"
#include "engine/evidence/PhoneSensorReading.h"

enum class MotionMode : std::int32_t {
    walk = 0,
    drive = 1,
    radioMax = 2,
    vehicleVisualOdometry = 3,
    walkVisualOdometry = 4,
};

class MotionModel {
public:
    // floorCount is the number of floor grids: a floor index at or above it is never a target.
    MotionModel(std::vector<Particle>& particles, PathGraph graph, FloorsTable floorsTable, std::uint32_t floorCount);
    // It keeps pointers into its own copy of the graph.
    MotionModel(const MotionModel&) = delete;
    MotionModel& operator=(const MotionModel&) = delete;

    void setMode(MotionMode mode);
    MotionMode currentMode() const { return mode_; }
    void setUseBarometer(bool use) { useBarometer_ = use; }

    // Readings that are not valid (non-finite numbers) are ignored.
    void pushOdometry(const OdometryRecord& record);
    void pushAltimeter(const AltimeterRecord& record);

    void motionStep(float injectionRatio);
    // Every particle: x and y move by up to ±radius, yaw by up to ±yawSpread.
    void spread(float radius, float yawSpread);

    float motionProbability() const { return latest_.motionProbability; }
    float stepLength() const { return stepLength_; }
    float headingChange() const { return headingChange_; }
    std::uint64_t latestTimestamp() const { return latest_.timestamp; }

private:
    enum class FloorAction { none, altitudeA, barometric, graph };

    float uniformNoise(float amplitude) { return 2.0f * amplitude * generator_.uniform() - amplitude; }
    float uncertainty() const;
    void rotate(float change, float changeFactor, float noise);
    void advance(Particle& particle, float distance);
    // Inline (defined in MotionModel.cpp, its only user): these two run once per particle and set.
    inline void move(Particle& particle, float alongNoise, float stepNoise, float stepChance);

    void walk();
    void drive();
    void vehicle();
    FloorAction walkFloorAction() const;

    inline const PathNode* candidateLinkNode(const Particle& particle);
    // The graph nodes of a floor index in node-id order; null when the floor has none.
    const std::vector<const PathNode*>* linkNodesOf(FloorIndex floorIndex) const {
        const auto* nodes =
            floorIndex.isBelow(linkNodesByFloor_.size()) ? &linkNodesByFloor_[floorIndex.value()] : nullptr;
        return nodes != nullptr && *nodes ? &**nodes : nullptr;
    }
    void graphFloorChange(Particle& particle);
    void barometricFloorChange(Particle& particle);
    void placeAtNode(Particle& particle, const PathNode& node, FloorIndex floorIndex);

    std::vector<Particle>& particles_;
    PathGraph graph_;
    FloorsTable floorsTable_;
    std::vector<FloorInfo> floorsInIdOrder_;  // the table's entries, for the per-particle search
    std::uint32_t floorCount_;
    // linkNodesOf for every floor index below floorCount, looked up once.
    std::vector<std::optional<std::vector<const PathNode*>>> linkNodesByFloor_;
    float headingChange_ = 0.0f;
    float stepLength_ = 0.0f;
    float injectionRatio_ = 0.0f;
    MotionMode mode_ = MotionMode::walk;
    KISS generator_;
    OdometryRecord latest_;
    OdometryRecord previous_;
    // At most five records each; vectors, so the queues never allocate after the first sets.
    std::vector<OdometryRecord> odometryQueue_;
    std::vector<AltimeterRecord> altimeterQueue_;
    std::size_t odometryDepth_ = 2;
    std::size_t altimeterDepth_ = 2;
    AltimeterRecord latestAltimeter_;
    AltimeterRecord previousAltimeter_;
    float elevationChange_ = 0.0f;
    float floorChangeNoise_ = 1.0f;
    bool noFreshMotion_ = true;
    bool useBarometer_ = false;
    float previousDisplacementX_ = 0.0f;
    float previousDisplacementY_ = 0.0f;
};
