#pragma once
// The older value form of an indoor estimate, kept for the older indoor location manager and the
// forced-position package.
#include <cstdint>

#include "Model/OBNIndoorPoint.h"
#include "Model/OBNNumber.h"

class OBNIndoorLocation {
public:
    OBNIndoorLocation(std::int64_t time, float x, float y, float yaw, std::int32_t floor, std::int32_t validTransition,
                      float radius, std::int32_t validOrientation)
        : time(static_cast<long long>(time)),
          x(x),
          y(y),
          yaw(yaw),
          floor(floor),
          validTransition(validTransition),
          radius(radius),
          validOrientation(validOrientation) {}

    OBNIndoorPoint indoorPoint() const { return OBNIndoorPoint(x, y, floor); }

    OBNNumber time;
    OBNNumber x;
    OBNNumber y;
    OBNNumber yaw;
    OBNNumber floor;
    OBNNumber validTransition;
    OBNNumber radius;
    OBNNumber validOrientation;
};
