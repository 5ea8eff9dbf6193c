#include "Beacon/OBNBeacon.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstring>

#include "Model/OBNText.h"

namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

bool OBNBeacon::containsBeacon(const platform::Beacon& other) const {
    // UUIDs are equal as values, whatever the letter case of their texts.
    return other.major == beacon.major && other.minor == beacon.minor &&
           std::equal(other.uuid.begin(), other.uuid.end(), beacon.uuid.begin(), beacon.uuid.end(),
                      [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) ==
                                                  std::tolower(static_cast<unsigned char>(b)); });
}

void OBNBeacon::didReceivedRssi(const platform::Beacon& other, std::uint64_t index) {
    measures.emplace_back(other.rssi, index);
    const OBNDate oldestKept = measures.back().timestamp -
                               std::chrono::duration_cast<OBNDate::duration>(std::chrono::duration<double>(kMeasureHistorySeconds));
    while (measures.front().timestamp < oldestKept) measures.pop_front();
}

std::int64_t OBNBeacon::majorMinorLongLong() const {
    return static_cast<std::int64_t>(beacon.major) * 10000 + static_cast<std::int64_t>(beacon.minor);
}

std::vector<OBNBeaconMeasure> OBNBeacon::findMeasuresBetweenSeconds(std::int64_t seconds, OBNDate date) const {
    const OBNDate from = date - std::chrono::seconds(seconds);
    std::vector<OBNBeaconMeasure> found;
    for (const auto& measure : measures) {
        if (measure.timestamp >= from && measure.timestamp < date) found.push_back(measure);
    }
    return found;
}

std::string OBNBeacon::description() const {
    return OBNFormat("super: %s, major: %u, minor: %u", OBNDefaultDescription("OBNBeacon", this).c_str(),
                     static_cast<unsigned>(beacon.major), static_cast<unsigned>(beacon.minor));
}

OBNBytes OBNBeacon::proximityUUIDBytesBigEndian() const {
    OBNBytes bytes;
    int high = -1;
    for (char c : beacon.uuid) {
        int value = hexValue(c);
        if (value < 0) continue;
        if (high < 0) {
            high = value;
        } else {
            bytes.push_back(static_cast<std::uint8_t>(high << 4 | value));
            high = -1;
        }
    }
    bytes.resize(16, 0);
    return bytes;
}

OBNBytes OBNBeacon::majorMinorBytesBigEndian() const {
    std::int64_t number = majorMinorLongLong();
    OBNBytes bytes;
    OBNAppendRaw(bytes, &number, sizeof number);
    return bytes;
}

OBNBytes OBNBeacon::hexBeaconIdentifier() const {
    std::string hex = OBNFormat("%08llx", static_cast<unsigned long long>(majorMinorLongLong()));
    std::string text = "0000:00:" + hex.substr(0, 2) + ":" + hex.substr(2, 2) + ":" + hex.substr(4, 2) + ":" +
                       hex.substr(6, 2);
    return OBNBytes(text.begin(), text.end());
}

std::optional<OBNBytes> OBNBeacon::lastUpdatedDataSince(OBNDate date) const {
    for (auto measure = measures.rbegin(); measure != measures.rend(); ++measure) {
        if (measure->timestamp < date) return std::nullopt;
        if (measure->rssi > 0) continue;
        OBNBytes bytes;
        OBNAppendBigEndian64(bytes, majorMinorLongLong());
        OBNBytes rssi = measure->infoToTransmitFromDate(date).value_or(OBNBytes{});
        bytes.insert(bytes.end(), rssi.begin(), rssi.end());
        return bytes;
    }
    return std::nullopt;
}

OBNBytes OBNBeacon::beaconMeasuresInfoForIndex(std::int32_t index) const {
    OBNBytes bytes;
    for (const auto& measure : measures) {
        if (auto info = measure.infoToTransmitWithIndex(index)) bytes.insert(bytes.end(), info->begin(), info->end());
    }
    return bytes;
}
