#pragma once
// The kit's location value: where, which way, how good, when and from which source.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Model/OBNAngle.h"
#include "Model/OBNPoint.h"

class OBNLocation {
public:
    OBNLocation() = default;
    // The bearing is given in degrees, the cartesian bearing in radians.
    OBNLocation(double timestamp, std::shared_ptr<OBNPoint> position, float bearingDegrees,
                float cartesianBearingRadians, int64_t quality, int64_t bearingQuality, float accuracy,
                std::string provider);
    OBNLocation(double timestamp, std::shared_ptr<OBNPoint> position, float bearingDegrees,
                float cartesianBearingRadians, int64_t quality, float accuracy, std::string provider)
        : OBNLocation(timestamp, std::move(position), bearingDegrees, cartesianBearingRadians, quality, 1, accuracy,
                      std::move(provider)) {}

    bool hasBearing() const { return bearingQuality == 1; }
    // A new location sharing this one's position object.
    std::shared_ptr<OBNLocation> copy() const;
    std::string description() const;

    float accuracy = 0.0f;
    double timestamp = 0.0;
    std::shared_ptr<OBNPoint> position;
    std::shared_ptr<OBNAngle> bearing;
    std::shared_ptr<OBNAngle> cartesianBearing;
    int64_t bearingQuality = 0;
    int64_t quality = 0;
    std::string provider;
    std::optional<std::string> deviceId;
};
