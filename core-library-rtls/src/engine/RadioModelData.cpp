/*
 * Builds one identifier-to-grid map per floor from parallel lists, so each identifier needs a grid
 * at the same position.
 */
#include "engine/RadioModelData.h"

RadioModelData::RadioModelData(const std::vector<std::vector<std::uint64_t>>& identifiers,
                               const std::vector<std::vector<SignalGrid>>& grids, float cellsPerMetre)
    : cellsPerMetre(cellsPerMetre) {
    for (std::size_t file = 0; file < identifiers.size(); ++file) {
        FloorRadioMap& floorMap = floorMaps.emplace_back();
        for (std::size_t record = 0; record < identifiers[file].size(); ++record) {
            const SignalGrid& grid = grids[file][record];
            // A repeated identifier keeps its first grid, while rows and columns follow the last
            // record read.
            floorMap.try_emplace(identifiers[file][record], grid);
            rows = grid.rows;
            columns = grid.columns;
        }
    }
    floorCount = static_cast<std::uint32_t>(floorMaps.size());
}
