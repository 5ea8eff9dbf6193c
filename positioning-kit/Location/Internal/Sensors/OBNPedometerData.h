#pragma once
// The pedometer output read at a positioning tick: indexes 0 to 5 of the inertial core's data.
#include <vector>

struct OBNPedometerData {
    // Missing values of a shorter vector read as 0.
    static OBNPedometerData fromCoreData(const std::vector<float>& data);

    float x = 0.0f;                    // metres
    float y = 0.0f;                    // metres
    float yaw = 0.0f;                  // radians
    float motionProb = 0.0f;           // 0 to 1
    float north = 0.0f;                // radians
    float flagNorthCorrectnes = 0.0f;  // 1 when the compass is judged correct
};

inline OBNPedometerData OBNPedometerData::fromCoreData(const std::vector<float>& data) {
    auto at = [&data](std::size_t index) { return index < data.size() ? data[index] : 0.0f; };
    return {at(0), at(1), at(2), at(3), at(4), at(5)};
}
