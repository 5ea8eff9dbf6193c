#pragma once

#include <cmath>

// Folds a yaw that left (-2π, 2π) back by a floating-point remainder; a yaw
// inside the interval is returned untouched (it is not otherwise normalised).
inline float foldYaw(float yaw) {
    constexpr float kTwoPi = 6.28318530717958647692f;
    if (yaw <= -kTwoPi || yaw >= kTwoPi) {
        return std::fmod(yaw, kTwoPi);
    }
    return yaw;
}
