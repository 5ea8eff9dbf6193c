#pragma once

#include <cstdint>
#include <vector>

#include "engine/model/FloorGrid.h"

// A transmitter of the sample building.
struct SampleTransmitter {
    std::uint64_t identifier = 0;  // BLE: major × 10000 + minor; Wi-Fi: the MAC as a number
    std::uint32_t floorIndex = 0;
    float x = 0.0f;
    float y = 0.0f;
    std::int32_t major = 0;
    std::int32_t minor = 0;
};

// Log-distance path loss with a fixed loss per floor crossed.
struct PropagationModel {
    float powerAtOneMetre = -59.0f;  // dBm
    float exponent = 2.2f;
    float lossPerFloor = 18.0f;  // dB

    float rssi(const SampleTransmitter& transmitter, std::uint32_t floorIndex, float x, float y) const;
};

// The sample building's propagation, which its radio maps follow; whatever hears its
// transmitters (the walk simulator, tests, benchmarks) uses the same.
inline constexpr PropagationModel kSampleBlePropagation{-59.0f, 2.2f, 18.0f};
inline constexpr PropagationModel kSampleWifiPropagation{-38.0f, 3.0f, 15.0f};

// Expected levels of one transmitter on one floor over a grid of `rows` x `columns`
// cells of `cellSize` metres (row 0 at the top); 255 where it is not heard.
FloorGrid expectedLevels(const PropagationModel& model, const SampleTransmitter& transmitter, std::uint32_t floorIndex,
                         std::int32_t rows, std::int32_t columns, float cellSize);
