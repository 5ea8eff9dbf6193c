/*
 * Sizes and refills one grid per floor.
 */
#include "engine/evidence/FloorValueGrids.h"

#include <algorithm>
#include <iostream>

FloorValueGrids::FloorValueGrids(std::uint32_t floorCount, std::int32_t rows, std::int32_t columns)
    : rows(rows), columns(columns) {
    if (floorCount == 0 || rows == 0 || columns == 0) std::cout << "Bad arguments" << std::flush;
    // Negative sizes become 0 for the grids, since Eigen needs non-negative dimensions, but the
    // rows and columns members keep the values passed in.
    const Eigen::Index rowCount = std::max<std::int32_t>(rows, 0);
    const Eigen::Index columnCount = std::max<std::int32_t>(columns, 0);
    grids.assign(floorCount, FloatGrid::Zero(rowCount, columnCount));
}

void FloorValueGrids::fill(float value) {
    for (auto& grid : grids) grid.setConstant(value);
}
