#pragma once
// One barometer sample, as the shared sensor buffer keeps it.
#include <cstdint>

class OBNBarometerData {
public:
    OBNBarometerData(float pressure, std::int64_t timestamp) : pressure(pressure), timestamp(timestamp) {}
    // From the platform's sample: pressure in kilopascals, sample time in seconds since device start.
    static OBNBarometerData initFromCMAltitudeWithPressure(double kilopascals, double sampleSeconds);

    const float pressure;          // hectopascals
    const std::int64_t timestamp;  // milliseconds on the motion sensors' clock
};
