#pragma once

#include <cstdint>

#include "engine/model/FloorGrid.h"

// One floor's grid with its limits. The limits are floats and every range test
// compares a cell index converted to float with them.
struct FloorMap {
    float rowMin = 0.0f;
    float rowMax = -1.0f;
    float cellSize = 0.0f;
    const FloorGrid* grid = nullptr;  // owned by the building model
    float columnCount = 0.0f;
    float rowCount = 0.0f;
    float xMin = 0.0f;
    float xMax = 0.0f;  // lower edge of the last column, not the full width
    float yMin = 0.0f;
    float yMax = 0.0f;
    float columnMin = 0.0f;
    float columnMax = -1.0f;
};

// One passable cell of one floor; the compact form limits grids to 65536 rows
// and columns and the building to 256 floors (checked when a floor is added).
struct PassableCell {
    std::uint16_t column = 0;
    std::uint16_t rowFromBottom = 0;
    std::uint8_t floorIndex = 0;
};
