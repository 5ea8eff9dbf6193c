#pragma once
// What a caller asks of positioning. Only the options the sensor managers and the building
// detectors read are here so far.
#include <memory>
#include <optional>
#include <vector>

#include "Beacon/OBNBeaconFilter.h"
#include "Location/OBNOutdoorLocationOptions.h"

class OBNLocationRequest {
public:
    bool useGps = false;
    std::optional<std::vector<OBNBeaconFilter>> beaconFilters;
    std::shared_ptr<OBNOutdoorLocationOptions> outdoorLocationOptions = std::make_shared<OBNOutdoorLocationOptions>();
};
