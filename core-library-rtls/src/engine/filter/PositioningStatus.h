#pragma once

#include <cstdint>

// Counters of consecutive sets in which no known access point or beacon was heard.
struct RadioPresence {
    std::uint8_t wifiMissMax = 45;
    std::uint8_t bleMissMax = 45;
    std::uint8_t limitedScanMax = 60;
    std::uint8_t wifiMissCount = 0;
    std::uint8_t bleMissCount = 0;
    bool wifiSeen = false;
    bool bleSeen = false;

    // BLE first, then Wi-Fi; a radio that is off or brought no new scan counts as unmatched.
    void update(std::uint16_t wifiMatched, std::uint16_t bleMatched);
    // 1 while either count is below wifiMissMax (both are compared with it), else 0.
    float radioPresent() const;
    bool radioEverSeen() const { return wifiSeen || bleSeen; }
};

// What the worker answers: 0 invalid pose, 1 converged, 2 not converged, 3 out of
// building, 4 unknown.
enum PositioningStatusCode : std::int32_t {
    kStatusInvalidPose = 0,
    kStatusConverged = 1,
    kStatusNotConverged = 2,
    kStatusOutOfBuilding = 3,
    kStatusUnknown = 4,
};

struct StatusInputs {
    bool converged = false;
    bool yawConverged = false;
    bool radioEverSeen = false;
    bool gnssActive = false;
    bool invalidPose = false;
    float radioPresent = 0.0f;
};

struct PositioningStatus {
    std::int32_t status = kStatusUnknown;
    std::int32_t yawConverged = 1;

    void updateStatus(const StatusInputs& inputs);
};
