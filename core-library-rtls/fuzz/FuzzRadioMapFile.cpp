// Fuzz target of the radio map file reader; every stored cell of every grid is visited.
#include "FuzzDriver.h"
#include "FuzzSeeds.h"
#include "engine/model/RadioMapFile.h"
#include "engine/model/RadioModelData.h"

std::vector<std::vector<std::uint8_t>> fuzzSeedInputs() { return radioMapSeeds(); }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        const RadioMapFile file({data, size}, "fuzz");
        if (!file.isValid()) {
            return 0;
        }
        const RadioModelData model({file.identifiers()}, {file.grids()}, 1.0f / file.cellSize());
        unsigned checksum = 0;
        for (const auto& [identifier, grid] : model.floorMaps.front()) {
            for (int row = 0; row < grid.rows; ++row) {
                for (int k = grid.rowStarts[row]; k < grid.rowStarts[row + 1]; ++k) {
                    if (grid.columnIndices[k] < 0 || grid.columnIndices[k] >= model.columns) {
                        __builtin_trap();  // the reader let a cell outside the grid through
                    }
                    checksum += grid.levels[k];
                }
            }
        }
        volatile unsigned sink = checksum;
        (void)sink;
    } catch (const std::exception&) {
    }
    return 0;
}
