/*
 * Turns radio silence and the state of the filter into one status code, with the miss counts of
 * both radios deciding whether the building still counts as heard.
 */
#include "engine/filter/PositioningStatus.h"

void RadioPresence::update(std::uint16_t wifiMatched, std::uint16_t bleMatched) {
    if (bleMatched > 0) {
        bleSeen = true;
        bleMissCount = 0;
    } else if (bleMissCount < bleMissMax) {
        // Stops at the limit, so the 8-bit count cannot wrap to 0 and make a silent radio look
        // present.
        ++bleMissCount;
    }
    if (wifiMatched > 0) {
        wifiSeen = true;
        wifiMissCount = 0;
    } else if (wifiMissCount < wifiMissMax) {
        ++wifiMissCount;
    }
}

float RadioPresence::radioPresent() const {
    return bleMissCount < wifiMissMax || wifiMissCount < wifiMissMax ? 1.0f : 0.0f;
}

void PositioningStatus::updateStatus(const StatusInputs& inputs) {
    // Nothing heard yet and no fix: the filter cannot tell where it is.
    if (inputs.radioPresent != 0.0f && !inputs.radioEverSeen && !inputs.gnssActive) {
        status = kStatusUnknown;
        // Leaves yawConverged at its previous value.
        return;
    }
    yawConverged = inputs.yawConverged ? 1 : 0;
    // Tested before the pose, so out of building wins over an invalid pose.
    if (inputs.radioPresent < 0.5f && !inputs.gnssActive) {
        status = kStatusOutOfBuilding;
    } else if (inputs.invalidPose) {
        status = kStatusInvalidPose;
    } else {
        status = inputs.converged ? kStatusConverged : kStatusNotConverged;
    }
}
