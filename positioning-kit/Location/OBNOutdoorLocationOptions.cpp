/*
 * Guards the accuracy limit against negative values and renders the options as one line of text.
 */
#include "Location/OBNOutdoorLocationOptions.h"

#include "Model/Text.h"

void OBNOutdoorLocationOptions::setMinimumOutdoorLocationAccuracy(std::int64_t metres) {
    if (metres >= 0) minimumOutdoorLocationAccuracy_ = metres;
}

std::string OBNOutdoorLocationOptions::description() const {
    // The casts to long match %ld, since int64_t is a different type on some platforms; the flags
    // print as 1 or 0.
    return formatText(
        "<OBNOutdoorLocationOptions: %p>: buildingDetector: %ld, minimumOutdoorLocationAccuracy: %ld, "
        "useGeofencesInBuildingSelector: %d, enableOutdoorPositions: %d",
        static_cast<const void*>(this), static_cast<long>(buildingDetector),
        static_cast<long>(minimumOutdoorLocationAccuracy_), useGeofencesInBuildingSelector ? 1 : 0,
        enableOutdoorPositions ? 1 : 0);
}
