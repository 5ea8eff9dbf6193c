#pragma once

// Moves the particles between sensor sets: step length and heading change from the last
// two odometry readings, noise that grows with the filter's injection ratio, altitude from
// the altimeter, and floor changes through the cross-floor links of the path graph.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/model/FloorsTable.h"
#include "engine/model/KISS.h"
#include "engine/evidence/NearerNodes.h"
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

    // A floor's link nodes in node-id order, their positions also side by side for the scans
    // that only measure.
    struct LinkNodes {
        std::vector<const PathNode*> nodes;
        NearerNodes positions;
    };
    // A floor of the table in id order; nodes is null when a barometric change cannot land on it.
    struct BarometricFloor {
        float levelHeight;
        FloorIndex index;
        FloorId id;
        const PathGraph::FloorNodes* nodes;
    };
    // Altitudes strictly between low and high are certainly nearest the floor's own level height,
    // with a margin far beyond float rounding; empty (low above high) where that cannot be told.
    struct OwnLevelBand {
        float low;
        float high;
    };

    static float uniformNoise(KISS& generator, float amplitude) {
        return 2.0f * amplitude * generator.uniform() - amplitude;
    }
    float uniformNoise(float amplitude) { return uniformNoise(generator_, amplitude); }
    float uncertainty() const;
    void rotate(float change, float changeFactor, float noise);
    void advance(Particle& particle, float distance);
    // Inline (defined in MotionModel.cpp, its only user): these run once per particle and set.
    inline void move(KISS& generator, Particle& particle, float alongNoise, float stepNoise, float stepChance);

    void walk();
    void drive();
    void vehicle();
    FloorAction walkFloorAction() const;

    // The link nodes of a floor index; null when the floor has none.
    const LinkNodes* linkNodesOf(FloorIndex floorIndex) const {
        return floorIndex.isBelow(linkNodesByFloor_.size()) ? linkNodesByFloor_[floorIndex.value()].get() : nullptr;
    }
    inline const PathNode* candidateLinkNode(const Particle& particle);
    // How many draws candidateLinkNode makes for the particle, found without drawing.
    inline std::uint32_t candidateDrawCount(const Particle& particle) const;
    // The floor a barometric change would take the particle to; null when no change can follow.
    inline const BarometricFloor* barometricTarget(const Particle& particle) const;
    OwnLevelBand ownLevelBand(FloorIndex floorIndex) const;
    void graphFloorChange(Particle& particle);
    void barometricFloorChange(Particle& particle, const BarometricFloor& target);
    void placeAtNode(Particle& particle, const PathNode& node, FloorIndex floorIndex);

    std::vector<Particle>& particles_;
    PathGraph graph_;
    FloorsTable floorsTable_;
    std::uint32_t floorCount_;
    std::vector<BarometricFloor> barometricFloors_;
    // By floor index below floorCount: most particles lie in their band, and need no search.
    std::vector<OwnLevelBand> ownLevelBands_;
    // linkNodesOf for every floor index below floorCount, looked up once; null where a floor has none.
    std::vector<std::unique_ptr<const LinkNodes>> linkNodesByFloor_;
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
