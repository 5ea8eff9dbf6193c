#pragma once
// One signal-strength sample of a tracked beacon.
#include <cstdint>
#include <optional>
#include <string>

#include "Beacon/OBNBeaconBytes.h"
#include "Model/OBNDate.h"

class OBNBeaconMeasure {
public:
    // Stamped with the current date.
    OBNBeaconMeasure(std::int64_t rssi, std::uint64_t index);

    bool isValidMeasure() const;
    // 2 when the measure is older than the date; otherwise 1 for a positive RSSI, else 0.
    std::uint32_t stateOfBeaconDeviceFromDate(OBNDate date) const;
    // The RSSI as 4 big-endian bytes; nothing when the measure is older than the date.
    std::optional<OBNBytes> infoToTransmitFromDate(OBNDate date) const;
    // Time, index (-1: the stored index) and RSSI as 16 big-endian bytes; nothing for RSSI 0.
    std::optional<OBNBytes> infoToTransmitWithIndex(std::int32_t index) const;
    std::string description() const;

    std::int64_t rssi;  // dBm; 0 when heard without a signal strength
    OBNDate timestamp;
    std::uint64_t indexOfBeaconInBeaconManager;
};
