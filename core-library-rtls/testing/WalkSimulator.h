#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "RawSensorWalk.h"
#include "SampleBuilding.h"
#include "SessionFile.h"
#include "WalkRoute.h"

// What kind of walk to record.
struct WalkScenario {
    std::string name = "clean";
    std::uint32_t seconds = 630;  // the whole tour once
    std::uint64_t seed = 11;
    bool sendInitialPose = true;  // an init with the start pose after the config
    float bleNoise = 3.0f;        // dB, standard deviation
    float dropRate = 0.1f;        // share of audible transmitters missing from a scan
    float wifiNoise = 3.0f;
    std::uint32_t wifiScanPeriod = 4;  // seconds between Wi-Fi scans
    float compassNoise = 0.15f;        // radians
    float stepLengthNoise = 0.05f;     // share of each second's distance
    float gnssNoise = 3.0f;            // metres; fixes come only near the entrance

    // The scenarios the `walk-simulator` command offers: clean, noisy-radio, no-init, long.
    static WalkScenario named(const std::string& name);
    static std::vector<std::string> names();
};

struct SimulatedWalk {
    Session session;               // config, optional init, then one set per second
    std::vector<TruthPose> truth;  // one per set, also carried in each set's `gt`
    std::uint64_t startTime = 0;   // ms since 1970 of the first set
};

// Walks the sample building's tour. Deterministic for a given building and scenario.
SimulatedWalk simulateWalk(const SampleBuilding& building, const WalkScenario& scenario);

// Where the motion readings of a raw-sensor walk's session come from.
enum class RawWalkMotion {
    ideal,         // the scenario's pedometer, compass and altimeter, drawn from the walk's poses
    inertialCore,  // the walk's own motion samples through the inertial core, as a phone's would go
};

// The session the engine alone hears on a raw-sensor walk: that walk's poses, beacon scans and
// satellite fixes, one set a second, and motion readings as `motion` says. Neither Wi-Fi, which a
// phone does not scan, nor the barometer, which the kit's requests leave off by default, is used.
// The scenario's length and radio settings are not used.
SimulatedWalk simulateWalkOf(const SampleBuilding& building, const RawSensorWalk& walk, const WalkScenario& scenario,
                             RawWalkMotion motion);
