#include "AngleUtils.h"

#include <cmath>
#include <limits>
#include <numbers>

namespace {
constexpr double kPi = std::numbers::pi;
// Below this the add-2-pi loop would take very long (or forever, once 2 pi is lost in
// the float's rounding), so such angles are reduced with fmod first.
constexpr float kLoopFloor = -64.0f;

float reducedForLoop(float t) {
    if (t < kLoopFloor) t = std::fmod(t, static_cast<float>(2 * kPi));
    return t;
}
}  // namespace

float AngleUtils::angle2range(float a) {
    if (!std::isfinite(a)) return std::numeric_limits<float>::quiet_NaN();
    float t = reducedForLoop(static_cast<float>(a + kPi));
    while (t <= 0) t = static_cast<float>(t + 2 * kPi);
    return static_cast<float>(std::fmod(t, static_cast<float>(2 * kPi)) - kPi);
}

float AngleUtils::angle2range0_2PI(float a) {
    if (!std::isfinite(a)) return std::numeric_limits<float>::quiet_NaN();
    a = reducedForLoop(a);
    while (a <= 0) a = static_cast<float>(a + 2 * kPi);
    return std::fmod(a, static_cast<float>(2 * kPi));
}

float AngleUtils::difference(float a, float b) {
    float d = angle2range(b) - angle2range(a);
    if (d > kPi)
        d = static_cast<float>(d - 2 * kPi);
    else if (d < -kPi)
        d = static_cast<float>(d + 2 * kPi);
    return d;
}
