#pragma once
// Turns the ranging reports received since a date into the beacon readings of one tick.
#include <cstdint>
#include <memory>
#include <vector>

#include "Beacon/OBNBeacon.h"
#include "Location/Internal/Sensors/OBNSensorRecords.h"

struct OBNBeaconReading {
    platform::Beacon beacon;
    std::int64_t beaconValue;  // RSSI in dBm
};

class OBNBeaconHelper {
public:
    // A beacon heard without a signal strength takes the newest non-zero RSSI of its tracked
    // beacon in the 5 seconds before the date, or -90 when exactly five silent measures are there.
    static std::vector<OBNBeaconReading> beaconInfoArrayWithLastUpdatedDataSince(
        OBNDate date, const std::vector<std::shared_ptr<const OBNBleData>>& bleReadings,
        const std::vector<std::shared_ptr<OBNBeacon>>& beacons);
};
