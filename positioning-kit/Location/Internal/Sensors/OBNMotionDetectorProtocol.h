#pragma once
// Gives the motion detector the latest fused device-motion sample.
#include <optional>

#include "platform/sensors/MotionTypes.h"

class OBNMotionDetectorProtocol {
public:
    virtual ~OBNMotionDetectorProtocol() = default;
    virtual std::optional<platform::DeviceMotion> lastDeviceMotionData() const = 0;
};
