/*
 * Scores a squared distance for GNSS evidence and keeps the latest fix with a running count, which
 * must reach minFixes before a fix is usable.
 */
#include "engine/filter/GnssSensor.h"

#include <cmath>

namespace externalSensor {

float GnssSensor::likelihood(double distanceSquared, bool offFixFloor) const {
    if (offFixFloor) {
        return 0.01f;
    }
    const double distance = std::sqrt(distanceSquared);
    // Falls from 1 at distance 0 to 0.2 at a fifth of gnssScale.
    return static_cast<float>(std::pow(0.2, 5.0 * distance / gnssScale));
}

}  // namespace externalSensor

void GnssFixHistory::record(float fixX, float fixY, float fixYaw, float fixAccuracy) {
    ++fixCount;
    x = fixX;
    y = fixY;
    yaw = fixYaw;
    accuracy = fixAccuracy;
}

bool GnssFixHistory::isFixUsable() const {
    return !(x < 0.0f) && !(y < 0.0f) && !(accuracy < 0.0f) && !(accuracy > static_cast<float>(maxAccuracy)) &&
           fixCount >= minFixes;
}
