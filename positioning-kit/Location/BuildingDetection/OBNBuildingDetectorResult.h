#pragma once
// One answer of a detector: indoor in a building, or outdoor.
#include <cstdint>
#include <string>

#include "Location/BuildingDetection/OBNBuildingDetectorInterface.h"

struct OBNBuildingDetectorResult {
    std::int64_t environment = kOBNEnvironmentOutdoor;
    std::string matchedBuildingId;

    bool isIndoor() const { return environment == kOBNEnvironmentIndoor; }
    std::string enviromentAsString() const { return isIndoor() ? "indoor" : "outdoor"; }
};
