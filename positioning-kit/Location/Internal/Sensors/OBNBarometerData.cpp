/*
 * Converts units and drops fractional milliseconds: 101.325 kPa at 12.3456 s becomes about 1013.25
 * hPa at 12345 ms.
 */
#include "Location/Internal/Sensors/OBNBarometerData.h"

OBNBarometerData OBNBarometerData::initFromCMAltitudeWithPressure(double kilopascals, double sampleSeconds) {
    float hectopascals = static_cast<float>(kilopascals) * 10.0f;
    return OBNBarometerData(hectopascals, static_cast<std::int64_t>(sampleSeconds * 1000.0));
}
