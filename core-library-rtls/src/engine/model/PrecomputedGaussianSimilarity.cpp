/*
 * Evaluates the Gaussian once per level difference in the constructor, so a later lookup costs a
 * subtraction and a table read.
 */
#include "engine/model/PrecomputedGaussianSimilarity.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr float kDecibelsPerLevel = 0.3137255f;  // 80 / 255
}

PrecomputedGaussianSimilarity::PrecomputedGaussianSimilarity(float sigma) {
    for (std::size_t k = 0; k < table_.size(); ++k) {
        // With sigma 5, a difference of 16 levels is about 5.02 dB, or 1.004 spreads, which gives
        // about 0.60.
        const float scaled = static_cast<float>(k) * kDecibelsPerLevel / sigma;
        const double squared = static_cast<double>(scaled) * static_cast<double>(scaled);
        table_[k] = static_cast<float>(std::exp(-0.5 * squared));
    }
}

float PrecomputedGaussianSimilarity::similarity(std::uint32_t a, std::uint32_t b) const {
    // Subtracting the smaller level keeps the unsigned result from wrapping.
    const std::uint32_t difference = a > b ? a - b : b - a;
    return table_[std::min<std::uint32_t>(difference, table_.size() - 1)];
}

float PrecomputedGaussianSimilarity::similarity(float, float) const { return -1.0f; }
