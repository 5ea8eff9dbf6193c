/*
 * Predicts the level at which a transmitter is heard, at one point or over a whole floor grid. The
 * grid samples the point formula at cell centres and stores the rounded result as a level code, so
 * maps and simulated scans that share a model agree.
 */
#include "RadioPropagation.h"

#include <algorithm>
#include <cmath>

#include "engine/evidence/SignalLevel.h"

float PropagationModel::rssi(const SampleTransmitter& transmitter, std::uint32_t floorIndex, float x, float y) const {
    // Nearer than one metre counts as one metre, which keeps the logarithm from going below zero
    // or to minus infinity.
    const float distance = std::max(1.0f, std::hypot(x - transmitter.x, y - transmitter.y));
    // The indices are unsigned, so the smaller is taken from the larger to avoid wrapping.
    const auto floorsCrossed =
        static_cast<float>(floorIndex > transmitter.floorIndex ? floorIndex - transmitter.floorIndex
                                                               : transmitter.floorIndex - floorIndex);
    // With -59 dBm, exponent 2.2 and 18 dB a floor, 10 m away gives -81 dBm on the same floor and
    // -99 dBm one floor off.
    return powerAtOneMetre - 10.0f * exponent * std::log10(distance) - lossPerFloor * floorsCrossed;
}

FloorGrid expectedLevels(const PropagationModel& model, const SampleTransmitter& transmitter, std::uint32_t floorIndex,
                         std::int32_t rows, std::int32_t columns, float cellSize) {
    FloorGrid levels(rows, columns);
    for (std::int32_t row = 0; row < rows; ++row) {
        // Rows count down from the top while y grows upwards: with 60 rows of 1 m, row 0 has its
        // centre at y = 59.5.
        const float y = (static_cast<float>(rows - 1 - row) + 0.5f) * cellSize;
        for (std::int32_t column = 0; column < columns; ++column) {
            const float x = (static_cast<float>(column) + 0.5f) * cellSize;
            levels(row, column) =
                signalLevel(static_cast<std::int32_t>(std::lround(model.rssi(transmitter, floorIndex, x, y))));
        }
    }
    return levels;
}
