#pragma once
// One fused device-motion sample with the date the record was made.
#include <optional>

#include "Beacon/OBNBeaconBytes.h"
#include "Model/OBNDate.h"
#include "platform/sensors/MotionTypes.h"

class OBNDeviceMotion {
public:
    OBNDeviceMotion() : OBNDeviceMotion(std::nullopt) {}
    // Stamped with the current date.
    explicit OBNDeviceMotion(std::optional<platform::DeviceMotion> deviceMotion);

    // 20 bytes: the record's time (ms since 1970, big-endian 64-bit), then the calibrated magnetic
    // field x, y, z (µT, big-endian floats; zeros without a sample).
    OBNBytes magnetometerInfoToTransmit() const;

    OBNDate timestamp;
    std::optional<platform::DeviceMotion> deviceMotion;
};
