/*
 * Keeps the recent signal history of one beacon and turns it into bytes and texts. didReceivedRssi
 * adds measures at the back and trims old ones at the front, and the time-based readers depend on
 * that oldest-first order. The number made from major and minor stands for the beacon in the
 * encoded forms, apart from the separate proximity UUID bytes.
 */
#include "Beacon/OBNBeacon.h"

#include <algorithm>
#include <cctype>
#include <chrono>

#include "Model/Text.h"
#include "platform/foundation/Uuid.h"

bool OBNBeacon::containsBeacon(const platform::Beacon& other) const {
    // UUIDs are equal as values, whatever the letter case of their texts.
    return other.major == beacon.major && other.minor == beacon.minor &&
           std::equal(other.uuid.begin(), other.uuid.end(), beacon.uuid.begin(), beacon.uuid.end(), [](char a, char b) {
               // tolower needs an unsigned char value. The four-iterator form of equal also
               // returns false for texts of different length.
               return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
           });
}

void OBNBeacon::didReceivedRssi(const platform::Beacon& other, std::uint64_t index) {
    // The new measure goes in before the trimming and sets the reference time. It can never be
    // older than its own time minus 60 seconds, so the loop stops at it at the latest and front()
    // is not called on an empty deque.
    measures.emplace_back(other.rssi, index);
    const OBNDate oldestKept = measures.back().timestamp - std::chrono::duration_cast<OBNDate::duration>(
                                                               std::chrono::duration<double>(kMeasureHistorySeconds));
    while (measures.front().timestamp < oldestKept) measures.pop_front();
}

std::int64_t OBNBeaconNumber(const platform::Beacon& beacon) {
    // For example, major 12 and minor 345 give 120345. Widening before the multiplication keeps
    // the arithmetic in 64 bits.
    return static_cast<std::int64_t>(beacon.major) * 10000 + static_cast<std::int64_t>(beacon.minor);
}

std::int64_t OBNBeacon::majorMinorLongLong() const { return OBNBeaconNumber(beacon); }

std::vector<OBNBeaconMeasure> OBNBeacon::findMeasuresBetweenSeconds(std::int64_t seconds, OBNDate date) const {
    const OBNDate from = date - std::chrono::seconds(seconds);
    std::vector<OBNBeaconMeasure> found;
    for (const auto& measure : measures) {
        // The start is included and the end is not, so a measure on the border of two adjoining
        // windows is found in just one of them.
        if (measure.timestamp >= from && measure.timestamp < date) found.push_back(measure);
    }
    return found;
}

std::string OBNBeacon::description() const {
    return formatText("super: %s, major: %u, minor: %u", defaultDescription("OBNBeacon", this).c_str(),
                      static_cast<unsigned>(beacon.major), static_cast<unsigned>(beacon.minor));
}

OBNBytes OBNBeacon::proximityUUIDBytesBigEndian() const {
    const auto bytes = platform::uuidBytes(beacon.uuid);
    // The fallback keeps the length at 16 bytes, whether or not the text can be read.
    return bytes ? OBNBytes(bytes->begin(), bytes->end()) : OBNBytes(16, 0);
}

OBNBytes OBNBeacon::majorMinorBytesBigEndian() const {
    std::int64_t number = majorMinorLongLong();
    OBNBytes bytes;
    OBNAppendRaw(bytes, &number, sizeof number);
    return bytes;
}

OBNBytes OBNBeacon::hexBeaconIdentifier() const {
    std::string hex = formatText("%08llx", static_cast<unsigned long long>(majorMinorLongLong()));
    // The slicing needs at least eight hex digits, which the zero padding ensures. For 120345 the
    // padded text is "0001d619" and the result "0000:00:00:01:d6:19".
    std::string text =
        "0000:00:" + hex.substr(0, 2) + ":" + hex.substr(2, 2) + ":" + hex.substr(4, 2) + ":" + hex.substr(6, 2);
    return OBNBytes(text.begin(), text.end());
}

std::optional<OBNBytes> OBNBeacon::lastUpdatedDataSince(OBNDate date) const {
    for (auto measure = measures.rbegin(); measure != measures.rend(); ++measure) {
        // Walking from the newest back, the first measure older than the date ends the search,
        // since those before it are older still.
        if (measure->timestamp < date) return std::nullopt;
        // A positive RSSI is passed over and the next older measure is tried; 0 is accepted.
        if (measure->rssi > 0) continue;
        OBNBytes bytes;
        OBNAppendBigEndian64(bytes, majorMinorLongLong());
        // When the measure has nothing to transmit for this date, the record holds only the eight
        // bytes of the beacon number.
        OBNBytes rssi = measure->infoToTransmitFromDate(date).value_or(OBNBytes{});
        bytes.insert(bytes.end(), rssi.begin(), rssi.end());
        return bytes;
    }
    return std::nullopt;
}

OBNBytes OBNBeacon::beaconMeasuresInfoForIndex(std::int32_t index) const {
    OBNBytes bytes;
    for (const auto& measure : measures) {
        // Measures that yield nothing for this index leave no gap, and the result is empty if none
        // yields any.
        if (auto info = measure.infoToTransmitWithIndex(index)) bytes.insert(bytes.end(), info->begin(), info->end());
    }
    return bytes;
}
