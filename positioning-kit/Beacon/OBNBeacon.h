#pragma once
// One tracked beacon: the platform beacon it was first heard as, and its recent signal history.
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "Beacon/OBNBeaconBytes.h"
#include "Beacon/OBNBeaconMeasure.h"
#include "platform/sensors/LocationTypes.h"

// The beacon number: major × 10000 + minor.
std::int64_t OBNBeaconNumber(const platform::Beacon& beacon);

class OBNBeacon {
public:
    // Measures older than this, counted from the newest one, are dropped: the tick's readings
    // look back only 5 seconds before the previous tick.
    static constexpr double kMeasureHistorySeconds = 60.0;

    explicit OBNBeacon(platform::Beacon beacon) : beacon(std::move(beacon)) {}

    // Same proximity UUID, major and minor.
    bool containsBeacon(const platform::Beacon& other) const;
    // Appends a measure with the other beacon's RSSI, stamped now.
    void didReceivedRssi(const platform::Beacon& other, std::uint64_t index);
    // The beacon number of the tracked beacon.
    std::int64_t majorMinorLongLong() const;
    // The measures made in [date − seconds, date), oldest first.
    std::vector<OBNBeaconMeasure> findMeasuresBetweenSeconds(std::int64_t seconds, OBNDate date) const;
    std::string description() const;

    // The 16 bytes of the proximity UUID in text order; zeros when the text is not a UUID.
    OBNBytes proximityUUIDBytesBigEndian() const;
    // The beacon number as it lies in memory (no byte swap).
    OBNBytes majorMinorBytesBigEndian() const;
    // "0000:00:" and the beacon number as four colon-separated pairs of lowercase hex digits.
    OBNBytes hexBeaconIdentifier() const;
    OBNBytes beaconIdentifier() const { return hexBeaconIdentifier(); }
    // The beacon number and the RSSI of the newest non-positive measure since the date.
    std::optional<OBNBytes> lastUpdatedDataSince(OBNDate date) const;
    OBNBytes beaconMeasuresInfoForIndex(std::int32_t index) const;

    const platform::Beacon beacon;
    std::deque<OBNBeaconMeasure> measures;  // oldest first
};
