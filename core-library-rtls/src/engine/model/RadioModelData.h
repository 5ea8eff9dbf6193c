#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/model/SignalGrid.h"

// One transmitter's stored cells placed on the building's grid, so a scan adds them without
// walking rows: runs of consecutive row-major indices into a floor's likelihood map, in stored
// order, and each cell's expected level in the same order. Cells outside the building's grid
// are left out.
struct TransmitterCells {
    struct Run {
        std::uint32_t firstCell = 0;
        std::uint32_t length = 0;
        bool operator==(const Run&) const = default;
    };
    std::vector<Run> runs;
    std::vector<std::uint8_t> levels;
    // The range of levels; lowest above highest when there are none.
    std::uint8_t lowestLevel = 255;
    std::uint8_t highestLevel = 0;
};

// Polymorphic base of the engine's model data.
class ModelData {
public:
    virtual ~ModelData() = default;
};

// The radio maps of one radio kind (Wi-Fi or BLE) over the floors that have one.
class RadioModelData : public ModelData {
public:
    using FloorRadioMap = std::unordered_map<std::uint64_t, SignalGrid>;
    using FloorCellMap = std::unordered_map<std::uint64_t, TransmitterCells>;

    RadioModelData() = default;
    // One floor entry per accepted file; within a file the first record of an identifier wins.
    RadioModelData(const std::vector<std::vector<std::uint64_t>>& identifiers,
                   std::vector<std::vector<SignalGrid>> grids, float cellsPerMetre);

    std::vector<FloorRadioMap> floorMaps;
    std::vector<FloorCellMap> floorCells;  // floorMaps' grids placed on the rows × columns grid
    float cellsPerMetre = 0.0f;            // 0 when no file was accepted
    std::int32_t rows = 0;                 // shared by every grid of the building
    std::int32_t columns = 0;
    std::uint32_t floorCount = 0;
};
