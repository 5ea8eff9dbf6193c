/*
 * Maps the RSSI magnitude linearly to one byte, truncating: -60 gives 127, not 127.5.
 */
#include "engine/evidence/SignalLevel.h"

#include <algorithm>

#include "engine/model/NumericConversions.h"

std::uint8_t signalLevel(std::int32_t rssi) {
    const std::uint32_t magnitude = std::clamp(absoluteValue(rssi), 20u, 100u);
    return static_cast<std::uint8_t>(255u * (magnitude - 20u) / 80u);
}
