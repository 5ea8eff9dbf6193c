#pragma once
#include <string>

#include "SampleAirport.h"

namespace palvexa::testing {

// A geofence of the sample airport that is open at an hour, on a terminal floor the kit knows,
// with the kit floor and a point inside it: where a kit fix puts the user inside that geofence.
struct KitGeofence {
    std::string name;
    std::string kitFloor;
    double lon = 0, lat = 0;
};

// The first such geofence of the airport's first building at `hourUtc` ("HH:MM:SS"); throws when
// there is none.
KitGeofence kitGeofenceOf(const SampleAirport& sample, const std::string& hourUtc);

}  // namespace palvexa::testing
