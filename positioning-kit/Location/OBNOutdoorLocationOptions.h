#pragma once
// Outdoor GPS positioning and the choice of building detector of global mode.
#include <cstdint>

class OBNOutdoorLocationOptions {
public:
    enum BuildingDetector : std::int64_t { kOBNGPS = 0, kOBNBLE = 1 };

    // Worst horizontal accuracy accepted for a GPS fix, in metres; 0 accepts every fix.
    std::int64_t minimumOutdoorLocationAccuracy() const { return minimumOutdoorLocationAccuracy_; }
    // Negative values are ignored: the old value stays.
    void setMinimumOutdoorLocationAccuracy(std::int64_t metres) {
        if (metres >= 0) minimumOutdoorLocationAccuracy_ = metres;
    }

    std::int64_t buildingDetector = kOBNGPS;  // other values are treated as GPS
    std::int64_t computeInterval = 0;         // ms between single GPS requests; 0: continuous updates
    std::int64_t backgroundAccuracy = 1;      // 0 best for navigation, 1 best, 2 hundred metres, 3 three km
    bool useGeofencesInBuildingSelector = false;

private:
    std::int64_t minimumOutdoorLocationAccuracy_ = 0;
};
