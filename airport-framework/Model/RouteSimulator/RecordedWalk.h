#pragma once
// The rows of the built-in recorded walk: a table written at build time by the product's test
// support (write-recorded-walk) and compiled in.
#include <span>

namespace palvexa {

struct RecordedWalkRow {
    double longitude;
    double latitude;
    const char* buildingId;
    const char* floorId;
    double bearing;
    bool isIndoor;
    double accuracy;
    bool bearingHighQuality;
    bool locationHighQuality;
    const char* dateTime;
};

std::span<const RecordedWalkRow> recordedWalkRows();

}  // namespace palvexa
