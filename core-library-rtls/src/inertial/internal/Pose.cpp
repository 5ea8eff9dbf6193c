/*
 * Compares two planar poses by straight-line distance, with coordinates widened to double before
 * subtracting, and by signed yaw turn.
 */
#include "Pose.h"

#include <cmath>

#include "AngleUtils.h"

float Pose::distance(const Pose& other) const {
    const double dx = static_cast<double>(other.x) - x;
    const double dy = static_cast<double>(other.y) - y;
    return static_cast<float>(std::sqrt(dx * dx + dy * dy));
}

float Pose::yawDifference(const Pose& other) const { return AngleUtils::difference(yaw, other.yaw); }
