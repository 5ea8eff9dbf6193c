#pragma once
// The sample building's tour as raw sensor readings: motion samples from the motion synthesiser
// along the walked legs, beacon scans from the radio model once a second, and satellite fixes near
// the entrance. Seeded, so the same options give the same walk.

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "MotionSynth.h"
#include "SampleBuilding.h"
#include "WalkRoute.h"

struct RawWalkOptions {
    std::uint32_t seconds = 630;  // the whole tour once
    std::uint64_t seed = 21;
    double motionRateHz = 200.0;  // the fastest motion stream of the device
    float bleNoise = 3.0f;        // dB, standard deviation
    float dropRate = 0.1f;        // share of audible beacons missing from a scan
    float gnssNoise = 3.0f;       // metres
    std::vector<Leg> legs;        // what is walked from walkStart(); empty: the sample building's tour
    // Seconds walked on the ground floor outside the west wall, straight east along the corridor's line,
    // before the legs; the wall is reached at the end of them and walkStart() a few seconds later.
    std::uint32_t outdoorLeadInSeconds = 0;
};

// One beacon of a scan.
struct HeardBeacon {
    std::int32_t major = 0;
    std::int32_t minor = 0;
    int rssi = 0;           // dBm
    double accuracy = 0.0;  // metres, the distance the radio model gives for the level heard
};

struct SatelliteFix {
    double latitude = 0.0;
    double longitude = 0.0;
    double accuracy = 0.0;  // metres
    double x = 0.0;         // the same point in building metres, y north
    double y = 0.0;
};

// Satellites reach only the entrance floor within 15 m of the west wall, every other second; the fix
// is the pose with `normal(noise)` metres of error on each axis, its accuracy twice the noise.
std::optional<SatelliteFix> drawSatelliteFix(const SampleBuilding& building, std::uint32_t second,
                                             const TruthPose& pose, float noise,
                                             const std::function<float(float)>& normal);

// What the device senses in one second of the walk, at its start.
struct RawWalkSecond {
    TruthPose pose;
    std::int64_t floorId = 0;  // the model's floor id of the pose's floor
    std::vector<HeardBeacon> beacons;
    std::optional<SatelliteFix> fix;  // only near the entrance, every other second
};

struct RawSensorWalk {
    std::vector<RawWalkSecond> seconds;       // second i starts at t = i
    std::vector<motionsynth::Sample> motion;  // ascending in time from t = 0

    double duration() const { return static_cast<double>(seconds.size()); }
    // The latest motion sample at or before `t` (the first one before it starts).
    const motionsynth::Sample& motionAt(double t) const;
    // The walking direction as the device's compass reads it: the engine's yaw less the building's
    // rotation, in radians within ±π.
    double compassAt(double t) const;
    // The second holding `t`, clamped to the walk.
    const RawWalkSecond& secondAt(double t) const;
};

// Walks the legs, or the sample building's tour. The building needs at least three floors.
RawSensorWalk simulateRawSensorWalk(const SampleBuilding& building, const RawWalkOptions& options);
