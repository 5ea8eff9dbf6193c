/*
 * Turns scan intervals and fix accuracy into flattening constants.
 */
#include "engine/filter/LikelihoodFlattening.h"

#include <algorithm>
#include <cmath>

float LikelihoodFlattening::radioConstant(std::uint64_t setTime, std::uint64_t& lastTime, float& interval) const {
    interval = 0.0f;
    if (lastTime == 0) {
        lastTime = setTime;
        return minConstant;
    }
    // Milliseconds to seconds. A setTime before lastTime wraps to a huge interval and ends at
    // minConstant.
    interval = static_cast<float>(static_cast<double>(setTime - lastTime) / 1000.0);
    lastTime = setTime;
    // Two scans at one set time have no interval; the formula would give infinity and NaN weights.
    if (!(interval > 0.0f) || !(interval < static_cast<float>(maxInterval))) {
        return minConstant;
    }
    // With the defaults 1 s gives 1.556 and 2 s about 0.235.
    return intervalScale * std::pow(interval, intervalPower);
}

float LikelihoodFlattening::gnssConstant(float accuracy) const {
    const float clamped = std::clamp(accuracy, gnssGoodAccuracy, gnssBadAccuracy);
    // With the defaults 5 m gives 0.2 · 3.5 = 0.7, and 20 m or worse gives 5.
    return compass * (gnssMinConstant + (gnssMaxConstant - gnssMinConstant) / (gnssBadAccuracy - gnssGoodAccuracy) *
                                            (clamped - gnssGoodAccuracy));
}
