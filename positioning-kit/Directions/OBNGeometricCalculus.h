#pragma once
// Signed turn angles in the building's cartesian frame, counter-clockwise positive.
#include <cmath>

#include "Model/OBNCartesianCoordinate.h"

class OBNGeometricCalculus {
public:
    // From a heading to the vector from `from` to `to`, in (−π, π].
    static float angleDifferenceBetweenAngle(float angle, const OBNCartesianCoordinate& from,
                                             const OBNCartesianCoordinate& to) {
        const float dx = static_cast<float>(to.x - from.x);
        const float dy = static_cast<float>(to.y - from.y);
        const float cosine = std::cos(angle);
        const float sine = std::sin(angle);
        return std::atan2(cosine * dy - sine * dx, cosine * dx + sine * dy);
    }
    // From the vector a→b to the vector c→d.
    static float angleBetweenA(const OBNCartesianCoordinate& a, const OBNCartesianCoordinate& b,
                               const OBNCartesianCoordinate& c, const OBNCartesianCoordinate& d) {
        const float ux = static_cast<float>(b.x - a.x);
        const float uy = static_cast<float>(b.y - a.y);
        const float vx = static_cast<float>(d.x - c.x);
        const float vy = static_cast<float>(d.y - c.y);
        return std::atan2(ux * vy - uy * vx, ux * vx + uy * vy);
    }
};
