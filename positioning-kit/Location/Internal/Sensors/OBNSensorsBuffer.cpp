/*
 * Holds one process-wide store whose beacon reports are purged only when a new one is added, so
 * `bleReadings` can contain expired reports in between and a reader needs the filter to leave them
 * out.
 */
#include "Location/Internal/Sensors/OBNSensorsBuffer.h"

#include <chrono>

#include "Location/Internal/Sensors/OBNSensorTime.h"
#include "platform/foundation/MainQueueCheck.h"

OBNSensorsBuffer& OBNSensorsBuffer::sharedBuffer() {
    static OBNSensorsBuffer buffer;  // made once, also when first calls race
    return buffer;
}

void OBNSensorsBuffer::addBleReading(std::shared_ptr<const OBNBleData> reading) {
    PALVEXA_ASSERT_ON_MAIN();
    if (!reading) return;
    bleReadings = filterOldBLEReadingsWithEpirationTime(kBleReadingsLifetimeSeconds);
    bleReadings.push_back(std::move(reading));
}

std::vector<std::shared_ptr<const OBNBleData>> OBNSensorsBuffer::filterOldBLEReadingsWithEpirationTime(
    std::int64_t seconds) const {
    // At 100 s with a 30 s lifetime, a report from 70 s stays and one from 69 s goes.
    const OBNDate oldest = OBNCurrentDate() - std::chrono::seconds(seconds);
    std::vector<std::shared_ptr<const OBNBleData>> kept;
    for (const auto& reading : bleReadings) {
        if (reading && reading->timestamp >= oldest) kept.push_back(reading);
    }
    return kept;
}
