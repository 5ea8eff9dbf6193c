#pragma once
// One recorded fix of the simulated walk: the kit's fix and the device's GPS fix taken with it.
#include <string>

#include "Model/OBNLocation.h"

namespace palvexa {

struct MockRoute {
    double longitude = 0;
    double latitude = 0;
    std::string buildingId;  // the kit's building id; "-1" outside every building
    std::string floorId;     // the kit's floor id; "-1" outside
    double bearing = 0;      // degrees, as recorded (above 360 too)
    bool isIndoor = true;
    double accuracy = 0;  // metres
    bool bearingHighQuality = true;
    bool locationHighQuality = true;
    std::string dateTime;  // ISO 8601, UTC, whole seconds
    double longitudeGps = 0;
    double latitudeGps = 0;
    double accuracyGps = 0;
    double speedGps = 0;

    // The kit's location for this record: an indoor point with the record's ids whatever they say,
    // quality 1 and the provider "Simulator", so the pipeline takes every replayed fix as a good one.
    OBNLocation orbenaLocation() const;
};

}  // namespace palvexa
