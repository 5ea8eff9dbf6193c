/*
 * Stamps a motion sample with the time of recording and packs its magnetic field into a fixed
 * binary layout.
 */
#include "Location/Internal/Sensors/OBNDeviceMotion.h"

#include "Location/Internal/Sensors/OBNSensorTime.h"

OBNDeviceMotion::OBNDeviceMotion(std::optional<platform::DeviceMotion> deviceMotion)
    : timestamp(OBNCurrentDate()), deviceMotion(std::move(deviceMotion)) {}

OBNBytes OBNDeviceMotion::magnetometerInfoToTransmit() const {
    OBNBytes bytes;
    // The time sent is that of the record, not the sample's own sensor time.
    OBNAppendBigEndian64(bytes, OBNMillisecondsSince1970(timestamp));
    // These zeros remain when there is no sample, so the length stays 8 + 3 × 4 = 20 bytes.
    float field[3] = {0.0f, 0.0f, 0.0f};
    if (deviceMotion) {
        field[0] = static_cast<float>(deviceMotion->magneticField.field.x);
        field[1] = static_cast<float>(deviceMotion->magneticField.field.y);
        field[2] = static_cast<float>(deviceMotion->magneticField.field.z);
    }
    for (float value : field) {
        // The bytes are swapped before the raw append, which copies memory as it stands.
        std::uint32_t big = OBNEndiannessConversor::floatHostToBig(value);
        OBNAppendRaw(bytes, &big, sizeof big);
    }
    return bytes;
}
