#pragma once
// What a caller asks of positioning. Only the options the sensor managers read are here so far.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Beacon/OBNBeaconFilter.h"

class OBNOutdoorLocationOptions {
public:
    std::int64_t computeInterval = 0;     // ms between single GPS requests; 0: continuous updates
    std::int64_t backgroundAccuracy = 1;  // 0 best for navigation, 1 best, 2 hundred metres, 3 three km
    std::int64_t updateInterval = 0;      // ms between repeats of the last fix; 0: every fix as it comes
};

class OBNLocationRequest {
public:
    std::string buildingID;
    std::int32_t provider = 2;
    bool useDeadReckoning = false;
    bool useGps = false;
    bool useBarometer = false;
    std::optional<std::vector<OBNBeaconFilter>> beaconFilters;
    std::int64_t realtimeUpdateInterval = 1;  // seconds
    std::shared_ptr<OBNOutdoorLocationOptions> outdoorLocationOptions = std::make_shared<OBNOutdoorLocationOptions>();
};
