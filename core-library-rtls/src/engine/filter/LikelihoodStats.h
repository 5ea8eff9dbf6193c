#pragma once

#include <cstdint>

// Sum and count of one sensor's flattened likelihoods over the particles of a step.
struct LikelihoodSum {
    float sum = 0.0f;
    std::uint32_t count = 0;

    void add(float value) {
        sum += value;
        ++count;
    }
};

struct LikelihoodStats {
    LikelihoodSum wifi;
    LikelihoodSum ble;
    LikelihoodSum map;
    LikelihoodSum compass;
    LikelihoodSum bleForest;
    LikelihoodSum wifiForest;
    LikelihoodSum gnss;
    LikelihoodSum path;

    void clear() { *this = LikelihoodStats{}; }
};
