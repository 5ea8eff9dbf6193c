#pragma once

#include <cstdint>

#include "engine/model/FloorGrid.h"

// The sample terminal's walls and walkable areas, in engine metres (x right, y up):
// an outer wall, a corridor along the building, a hall across it in the middle, and
// rooms north and south of the corridor with one door each. Walls are 0.5 m thick,
// so they stay solid whichever of two neighbouring rows a point is counted in.
class FloorPlan {
public:
    FloorPlan(float width, float height, float cellSize);

    bool isPassable(std::uint32_t floorIndex, float x, float y) const;

    // The floor's grid: (height / cellSize + 1) rows and (width / cellSize + 1) columns,
    // so the grid's extent (lower edge of the last row and column) is width x height.
    FloorGrid rasterise(std::uint32_t floorIndex) const;

    float width() const { return width_; }
    float height() const { return height_; }
    float cellSize() const { return cellSize_; }
    std::int32_t rows() const;
    std::int32_t columns() const;

    // Where the lift and the stairs join the floors (inside the corridor).
    static constexpr float kLiftX = 6.0f;
    static constexpr float kStairsX = 114.0f;
    static constexpr float kCorridorY = 30.0f;
    static constexpr float kCorridorSouth = 26.5f;
    static constexpr float kCorridorNorth = 33.5f;
    static constexpr float kHallWest = 40.0f;
    static constexpr float kHallEast = 80.0f;

private:
    float width_;
    float height_;
    float cellSize_;
};
