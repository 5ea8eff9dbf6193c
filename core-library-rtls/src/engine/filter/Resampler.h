#pragma once

#include <cstdint>
#include <vector>

#include "engine/model/KISS.h"
#include "engine/evidence/Particle.h"

// Systematic resampling of the particle set when its effective size falls or its
// total weight becomes too small.
class Resampler {
public:
    explicit Resampler(std::vector<Particle>& particles) : particles_(particles) {}

    // Resamples when needed; weightSum is the unnormalised total of the set.
    // Returns whether it resampled.
    bool resampleIfNeeded(float weightSum);

    std::uint32_t resampleCount = 0;

private:
    void resample();

    std::vector<Particle>& particles_;
    std::vector<Particle> scratch_;  // reused, so a resampling allocates nothing after the first
    KISS generator_;
    double essThreshold_ = 0.66;
    double minTotalWeight_ = 0.1;
};
