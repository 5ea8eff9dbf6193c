#pragma once
// The small records the shared sensor buffer keeps, each as the platform delivered it.
// A stored record is never edited, so a reader may keep one it has fetched.
#include <optional>
#include <vector>

#include "Model/OBNDate.h"
#include "platform/sensors/LocationTypes.h"

// The latest heading sample.
struct OBNMagnetometerData {
    platform::Heading heading;
};

// The latest fix with the latest heading; either may be absent.
struct OBNGpsData {
    std::optional<platform::Location> location;
    std::optional<platform::Heading> heading;
};

// One beacon ranging report: its beacons exactly as delivered (RSSI 0 for beacons heard without
// a signal strength) and when it arrived.
struct OBNBleData {
    std::vector<platform::Beacon> beacons;
    OBNDate timestamp;
};
