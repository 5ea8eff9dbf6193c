/*
 * Stamps a signal-strength sample on creation and encodes it as big-endian bytes. The methods
 * taking a date treat a sample stamped exactly at that date as current.
 */
#include "Beacon/OBNBeaconMeasure.h"

#include "Location/Internal/Sensors/OBNSensorTime.h"
#include "Model/Text.h"

OBNBeaconMeasure::OBNBeaconMeasure(std::int64_t rssi, std::uint64_t index)
    : rssi(rssi), timestamp(OBNCurrentDate()), indexOfBeaconInBeaconManager(index) {}

bool OBNBeaconMeasure::isValidMeasure() const { return static_cast<std::int32_t>(rssi) != 0; }

std::uint32_t OBNBeaconMeasure::stateOfBeaconDeviceFromDate(OBNDate date) const {
    if (timestamp < date) return 2;
    return rssi > 0 ? 1 : 0;
}

// An RSSI of 0 is still encoded here, unlike in infoToTransmitWithIndex. −70 becomes FF FF FF BA.
std::optional<OBNBytes> OBNBeaconMeasure::infoToTransmitFromDate(OBNDate date) const {
    if (timestamp < date) return std::nullopt;
    OBNBytes bytes;
    OBNAppendBigEndian32(bytes, static_cast<std::int32_t>(rssi));
    return bytes;
}

std::optional<OBNBytes> OBNBeaconMeasure::infoToTransmitWithIndex(std::int32_t index) const {
    if (rssi == 0) return std::nullopt;
    // Only −1 selects the stored index; other values are sent as given.
    std::int32_t transmittedIndex = index == -1 ? static_cast<std::int32_t>(indexOfBeaconInBeaconManager) : index;
    OBNBytes bytes;
    // The append order fixes the layout: 8 bytes of time, 4 of index, 4 of RSSI.
    OBNAppendBigEndian64(bytes, OBNMillisecondsSince1970(timestamp));
    OBNAppendBigEndian32(bytes, transmittedIndex);
    OBNAppendBigEndian32(bytes, static_cast<std::int32_t>(rssi));
    return bytes;
}

std::string OBNBeaconMeasure::description() const {
    // The cast matches %lld on platforms where std::int64_t is long.
    return formatText("super: %s, rssi: %lld, timestamp: %s", defaultDescription("OBNBeaconMeasure", this).c_str(),
                      static_cast<long long>(rssi), OBNDateDescription(timestamp).c_str());
}
