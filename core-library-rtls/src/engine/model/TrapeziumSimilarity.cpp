#include "engine/model/TrapeziumSimilarity.h"

#include <algorithm>
#include <iostream>

TrapeziumSimilarity::TrapeziumSimilarity(float a, float b, float c, float d, float floorValue)
    : a_(a), b_(b), c_(c), d_(d), floorValue_(floorValue) {}

float TrapeziumSimilarity::similarity(std::uint32_t, std::uint32_t) const {
    std::cout << "Unimplemented" << std::flush;
    return -1.0f;
}

float TrapeziumSimilarity::similarity(float x, float y) const {
    const float u = x - y;
    if (!(u > a_ && u < d_)) {
        return floorValue_;  // also for u not a number
    }
    if (u < b_) {
        return std::max((u - a_) / (b_ - a_), floorValue_);
    }
    if (u <= c_) {
        return 1.0f;
    }
    const auto falling = static_cast<float>(static_cast<double>(d_ - u) / static_cast<double>(d_ - c_));
    return std::max(falling, floorValue_);
}
