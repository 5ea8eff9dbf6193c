#pragma once
// Helpers of the fuzzy motion rules: spread of a ring window and trapezoid memberships.

#include <array>
#include <cmath>

namespace orbena {

template <size_t N>
float spreadOf(const std::array<float, N>& w) {
    float mean = 0;
    for (float v : w) mean += v;
    mean /= static_cast<float>(N);
    float s = 0;
    for (float v : w) s += (v - mean) * (v - mean);
    return std::sqrt(s / static_cast<float>(N));
}

// 0 outside (a, d), 1 on [b, c], linear slopes between.
inline float trapezoid(float s, float a, float b, float c, float d) {
    if (s <= a || s >= d) return 0;
    if (s < b) return ((s - a) * 100 / (b - a)) / 100;
    if (s <= c) return 1;
    return 1 + ((s - c) * 100 / (c - d)) / 100;
}

}  // namespace orbena
