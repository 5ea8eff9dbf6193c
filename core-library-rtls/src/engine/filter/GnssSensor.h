#pragma once

#include <cstdint>
#include <optional>

namespace externalSensor {

// A sensor outside the phone's radios that scores a particle on its own.
class ExternalSourceSensor {
public:
    virtual ~ExternalSourceSensor() = default;
    // Kept for the family's interface; the engine does not read it.
    virtual std::optional<float> lastValue() const { return std::nullopt; }
};

// Likelihood of a particle's distance from a GNSS fix: a factor 5 weaker every 20 m
// with the default scale.
class GnssSensor : public ExternalSourceSensor {
public:
    // l = 0.01 for a particle off the fix's floor while the fix is tied to that floor.
    float likelihood(double distanceSquared, bool offFixFloor) const;

    std::uint16_t gnssScale = 100;
};

}  // namespace externalSensor

// Every GNSS fix that reached the filter; the last one is usable once enough arrived.
struct GnssFixHistory {
    std::uint32_t fixCount = 0;
    std::uint8_t maxAccuracy = 20;
    std::uint8_t minFixes = 5;
    float x = 0.0f;  // as received, y downwards
    float y = 0.0f;
    float yaw = 0.0f;
    float accuracy = 0.0f;

    void record(float fixX, float fixY, float fixYaw, float fixAccuracy);
    // A NaN coordinate or accuracy passes the sign tests.
    bool isFixUsable() const;
};
