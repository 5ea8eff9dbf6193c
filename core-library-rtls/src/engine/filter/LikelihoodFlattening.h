#pragma once

#include <cstdint>

// How strongly each sensor's likelihood counts: a likelihood L is used as
// (L + c) / (c + 1), so the larger a sensor's constant c, the weaker the sensor.
struct LikelihoodFlattening {
    float compass = 0.2f;
    float forestShare = 0.25f;
    float bleOverride = 0.6f;
    float bleForest = 0.05f;
    float wifiForest = 0.05f;
    float path = 1.6f;
    float gnss = 0.4f;
    float wifi = 0.2f;
    float ble = 0.6f;
    std::uint64_t lastBleTime = 0;
    std::uint64_t lastWifiTime = 0;
    float bleInterval = 0.0f;  // seconds between the last two sets with a new scan
    float wifiInterval = 0.0f;
    float gnssMaxConstant = 25.0f;
    float gnssMinConstant = 3.5f;
    float gnssGoodAccuracy = 5.0f;
    float gnssBadAccuracy = 20.0f;
    float intervalScale = 1.556f;
    float intervalPower = -2.7248f;
    std::uint8_t maxInterval = 60;
    float minConstant = 0.0001f;

    // The radio constant for a new scan at setTime; updates the last time and the interval.
    float radioConstant(std::uint64_t setTime, std::uint64_t& lastTime, float& interval) const;
    // The GNSS constant for a fix of that accuracy (metres).
    float gnssConstant(float accuracy) const;
};

// (likelihood + c) / (c + 1) in float.
inline float flatten(float likelihood, float constant) { return (likelihood + constant) / (constant + 1.0f); }

// The same in double, for the floor classifiers.
inline float flattenDouble(float likelihood, float constant) {
    return static_cast<float>((static_cast<double>(likelihood) + constant) / (static_cast<double>(constant) + 1.0));
}
