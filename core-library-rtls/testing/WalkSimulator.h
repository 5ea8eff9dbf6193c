#pragma once

#include <cstdint>
#include <string>
#include <vector>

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
