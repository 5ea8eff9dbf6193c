#include "engine/model/RadioModelData.h"

#include <algorithm>

namespace {

// The grid's stored cells that fall inside a rows × columns grid, as row-major indices.
TransmitterCells placeOnGrid(const SignalGrid& grid, std::int32_t rows, std::int32_t columns) {
    TransmitterCells placed;
    const std::size_t storedCount = std::min(grid.levels.size(), grid.columnIndices.size());
    placed.cellIndices.reserve(storedCount);
    placed.levels.reserve(storedCount);
    for (std::int32_t row = 0;
         row < grid.rows && row < rows && row + 1 < static_cast<std::int32_t>(grid.rowStarts.size()); ++row) {
        const auto begin = static_cast<std::size_t>(std::max<std::int16_t>(grid.rowStarts[row], 0));
        const auto end =
            std::min(static_cast<std::size_t>(std::max<std::int16_t>(grid.rowStarts[row + 1], 0)), storedCount);
        for (std::size_t k = begin; k < end; ++k) {
            const std::int32_t column = grid.columnIndices[k];
            if (column < 0 || column >= columns) continue;
            placed.cellIndices.push_back(static_cast<std::uint32_t>(row) * static_cast<std::uint32_t>(columns) +
                                         static_cast<std::uint32_t>(column));
            placed.levels.push_back(grid.levels[k]);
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
            SignalGrid& grid = grids[file][record];
            rows = grid.rows;
            columns = grid.columns;
            floorMap.try_emplace(identifiers[file][record], std::move(grid));
        }
    }
    floorCount = static_cast<std::uint32_t>(floorMaps.size());
    for (const FloorRadioMap& floorMap : floorMaps) {
        FloorCellMap& placed = floorCells.emplace_back();
        for (const auto& [identifier, grid] : floorMap) placed.emplace(identifier, placeOnGrid(grid, rows, columns));
    }
}
