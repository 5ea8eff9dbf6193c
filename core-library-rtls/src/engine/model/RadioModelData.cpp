/*
 * Builds the per-floor lookup of transmitter grids and a flattened copy of each for scanning. The
 * constructor first moves all grids into floorMaps, which also settles rows and columns, and then
 * places each grid using those sizes. floorMaps and floorCells therefore share their floor order
 * and identifiers.
 */
#include "engine/model/RadioModelData.h"

#include <algorithm>

namespace {

// The grid's stored cells that fall inside a rows × columns grid, as runs of row-major indices.
TransmitterCells placeOnGrid(const SignalGrid& grid, std::int32_t rows, std::int32_t columns) {
    TransmitterCells placed;
    const std::size_t storedCount = std::min(grid.levels.size(), grid.columnIndices.size());
    placed.levels.reserve(storedCount);
    // The end of a row is read from the next row start, so a row without a following entry is not
    // visited.
    for (std::int32_t row = 0;
         row < grid.rows && row < rows && row + 1 < static_cast<std::int32_t>(grid.rowStarts.size()); ++row) {
        const auto begin = static_cast<std::size_t>(std::max<std::int16_t>(grid.rowStarts[row], 0));
        const auto end =
            std::min(static_cast<std::size_t>(std::max<std::int16_t>(grid.rowStarts[row + 1], 0)), storedCount);
        for (std::size_t k = begin; k < end; ++k) {
            const std::int32_t column = grid.columnIndices[k];
            // Without this test a column past the edge would land in the next row: on 4 columns,
            // row 0 column 5 would become cell 5, which is row 1 column 1.
            if (column < 0 || column >= columns) continue;
            const std::uint32_t cell = static_cast<std::uint32_t>(row) * static_cast<std::uint32_t>(columns) +
                                       static_cast<std::uint32_t>(column);
            // Runs may cross row ends: on 4 columns, row 0 columns 2 and 3 followed by row 1
            // column 0 are cells 2, 3 and 4, one run of length 3.
            if (!placed.runs.empty() && placed.runs.back().firstCell + placed.runs.back().length == cell) {
                ++placed.runs.back().length;
            } else {
                placed.runs.push_back({cell, 1});
            }
            const std::uint8_t level = grid.levels[k];
            placed.levels.push_back(level);
            placed.lowestLevel = std::min(placed.lowestLevel, level);
            placed.highestLevel = std::max(placed.highestLevel, level);
        }
    }
    return placed;
}

}  // namespace

RadioModelData::RadioModelData(const std::vector<std::vector<std::uint64_t>>& identifiers,
                               std::vector<std::vector<SignalGrid>> grids, float cellsPerMetre)
    : cellsPerMetre(cellsPerMetre) {
    for (std::size_t file = 0; file < identifiers.size(); ++file) {
        FloorRadioMap& floorMap = floorMaps.emplace_back();
        for (std::size_t record = 0; record < identifiers[file].size(); ++record) {
            // Needs a grid for each identifier, at the same file and record position.
            SignalGrid& grid = grids[file][record];
            rows = grid.rows;
            columns = grid.columns;
            // A repeated identifier leaves the grid already stored untouched.
            floorMap.try_emplace(identifiers[file][record], std::move(grid));
        }
    }
    floorCount = static_cast<std::uint32_t>(floorMaps.size());
    for (const FloorRadioMap& floorMap : floorMaps) {
        FloorCellMap& placed = floorCells.emplace_back();
        for (const auto& [identifier, grid] : floorMap) placed.emplace(identifier, placeOnGrid(grid, rows, columns));
    }
}
