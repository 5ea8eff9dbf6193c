#pragma once

#include <algorithm>

#include "engine/model/Similarity.h"

// 1 between b and c, linear flanks to a and d, never below floorValue.
class TrapeziumSimilarity final : public Similarity {
public:
    TrapeziumSimilarity(float a, float b, float c, float d, float floorValue);

    // Not meant for levels: prints "Unimplemented" and gives -1.
    float similarity(std::uint32_t a, std::uint32_t b) const override;
    // Trapezium of x − y. Inline, as the compass weighs every particle with it.
    float similarity(float x, float y) const override {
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

private:
    float a_;
    float b_;
    float c_;
    float d_;
    float floorValue_;
};
