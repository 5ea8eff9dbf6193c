#pragma once
// The process-wide buffer of the latest sensor records. The managers park each reading here
// between positioning ticks; beacon reports are kept for 30 seconds, every other kind only as
// its latest record. Main queue only (checked where beacon reports are added): no lock.
#include <cstdint>
#include <memory>
#include <vector>

#include "Location/Internal/Sensors/OBNAltimeterData.h"
#include "Location/Internal/Sensors/OBNBarometerData.h"
#include "Location/Internal/Sensors/OBNPedometerData.h"
#include "Location/Internal/Sensors/OBNSensorRecords.h"

class OBNSensorsBuffer {
public:
    static constexpr std::int64_t kBleReadingsLifetimeSeconds = 30;

    static OBNSensorsBuffer& sharedBuffer();

    // Drops reports older than 30 s, then appends the new one.
    void addBleReading(std::shared_ptr<const OBNBleData> reading);
    // The reports made at or after now − seconds, in stored order; the buffer is not changed.
    std::vector<std::shared_ptr<const OBNBleData>> filterOldBLEReadingsWithEpirationTime(std::int64_t seconds) const;

    std::shared_ptr<const OBNBarometerData> barometerReading;
    std::shared_ptr<const OBNMagnetometerData> magnetometerReading;
    std::shared_ptr<const OBNPedometerData> pedometerReading;
    std::shared_ptr<const OBNGpsData> gpsReading;
    std::shared_ptr<const OBNAltimeterData> altimeterReading;
    std::vector<std::shared_ptr<const OBNBleData>> bleReadings;  // oldest first
};
