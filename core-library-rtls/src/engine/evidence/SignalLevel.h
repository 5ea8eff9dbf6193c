#pragma once

#include <cstdint>

// One-byte signal level of an RSSI in dBm: 0 at -20 dBm or stronger, 255 at
// -100 dBm or weaker (255 also means "no signal"); one step is 80/255 dB.
std::uint8_t signalLevel(std::int32_t rssi);

inline constexpr std::uint8_t kNoSignalLevel = 255;
