/*
 * Flattens buffered ranging reports into readings, in the order the reports arrived. A beacon
 * heard with a signal strength passes straight through. One heard with RSSI 0 is matched to a
 * tracked beacon by major and minor, and that beacon's recent measures decide its value or leave
 * it out.
 */
#include "Beacon/OBNBeaconHelper.h"

#include <algorithm>

namespace {

constexpr std::int64_t kFillInLookBackSeconds = 5;
constexpr std::size_t kSilentMeasuresForWeakSignal = 5;
constexpr std::int64_t kWeakSignalRssi = -90;

// The first tracked beacon with the same major and minor; the proximity UUID is not compared.
const OBNBeacon* trackedWithSameNumbers(const platform::Beacon& beacon,
                                        const std::vector<std::shared_ptr<OBNBeacon>>& beacons) {
    for (const auto& tracked : beacons) {
        if (tracked && tracked->beacon.major == beacon.major && tracked->beacon.minor == beacon.minor) {
            return tracked.get();
        }
    }
    return nullptr;
}

}  // namespace

std::vector<OBNBeaconReading> OBNBeaconHelper::beaconInfoArrayWithLastUpdatedDataSince(
    OBNDate date, const std::vector<std::shared_ptr<const OBNBleData>>& bleReadings,
    const std::vector<std::shared_ptr<OBNBeacon>>& beacons) {
    std::vector<OBNBeaconReading> readings;
    for (const auto& report : bleReadings) {
        // A report stamped exactly at the date still counts.
        if (!report || report->timestamp < date) continue;
        for (const auto& beacon : report->beacons) {
            if (beacon.rssi != 0) {
                readings.push_back({beacon, beacon.rssi});
                continue;
            }
            const OBNBeacon* tracked = trackedWithSameNumbers(beacon, beacons);
            if (!tracked) continue;
            std::vector<OBNBeaconMeasure> recent = tracked->findMeasuresBetweenSeconds(kFillInLookBackSeconds, date);
            // Searching from the back picks the latest usable value: −70, −75, 0 gives −75.
            auto lastHeard = std::find_if(recent.rbegin(), recent.rend(),
                                          [](const OBNBeaconMeasure& measure) { return measure.rssi != 0; });
            if (lastHeard != recent.rend()) {
                readings.push_back({tracked->beacon, lastHeard->rssi});
            } else if (recent.size() == kSilentMeasuresForWeakSignal) {
                // Reached with exactly five measures, all silent. With none, four or six of them
                // the beacon adds no reading.
                readings.push_back({tracked->beacon, kWeakSignalRssi});
            }
        }
    }
    return readings;
}
