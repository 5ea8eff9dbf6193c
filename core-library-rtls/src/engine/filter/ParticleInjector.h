#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/model/FloorsTable.h"
#include "engine/model/KISS.h"
#include "engine/filter/LikelihoodStats.h"
#include "engine/evidence/Particle.h"

class FloorMapSet;

// Replaces a share of the particles by random poses. The share follows how much worse
// the sensors agree with the particles lately (fast mean) than over time (slow mean).
class ParticleInjector {
public:
    // Slow and fast running means of one sensor's mean likelihood.
    struct Means {
        float slow = 0.5f;
        float fast = 0.5f;
    };
    struct Qualities {
        float wifi = 1.0f;
        float ble = 1.0f;
        float wifiForest = 1.0f;
        float bleForest = 1.0f;
        float gnss = 1.0f;
    };

    ParticleInjector(std::vector<Particle>& particles, const LikelihoodStats& stats, const FloorMapSet& floorMaps,
                     std::uint32_t particleCount, FloorsTable floorsTable);

    // Adapts the means, updates injectionRatio and injects; intervals are the seconds
    // between the last two new Wi-Fi and BLE scans.
    void inject(float wifiInterval, float bleInterval);

    // A pose on a random passable cell with an allowed heading, drawn from `generator`.
    FloorPose randomPose(KISS& generator) const;

    double injectionRatio = 1.0;
    Qualities quality;

private:
    float adapt(Means& means, const LikelihoodSum& sum, float slowGain, float fastGain) const;

    std::vector<Particle>& particles_;
    const LikelihoodStats& stats_;
    const FloorMapSet& floorMaps_;
    KISS generator_;
    std::uint32_t particleCount_;
    FloorsTable floorsTable_;
    Means wifi_, ble_, map_, bleForest_, wifiForest_, gnss_;
    std::pair<float, float> radioTau_{57.0f, 4.5f};
    std::pair<float, float> forestTau_{27.0f, 1.2857143f};
};
