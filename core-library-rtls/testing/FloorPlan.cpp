/*
 * Describes a building by rules instead of a drawing: isPassable decides for a single point, and
 * rasterise asks it about each cell centre to build a floor's grid.
 */
#include "FloorPlan.h"

#include <cmath>

namespace {
constexpr float kWall = 0.5f;
constexpr float kRoomWidth = 10.0f;
constexpr float kDoorWidth = 1.5f;
}  // namespace

FloorPlan::FloorPlan(float width, float height, float cellSize) : width_(width), height_(height), cellSize_(cellSize) {}

// Rounding keeps a quotient that falls just short of a whole number from losing a row.
std::int32_t FloorPlan::rows() const { return static_cast<std::int32_t>(std::lround(height_ / cellSize_)) + 1; }

std::int32_t FloorPlan::columns() const { return static_cast<std::int32_t>(std::lround(width_ / cellSize_)) + 1; }

bool FloorPlan::isPassable(std::uint32_t floorIndex, float x, float y) const {
    if (x < kWall || x > width_ - kWall || y < kWall || y > height_ - kWall) {
        return false;
    }
    // Hall and corridor are tested before the room walls, so they cut through them. Moving these
    // tests down would put walls across both.
    if (x >= kHallWest && x <= kHallEast) {
        return true;
    }
    if (y >= kCorridorSouth && y <= kCorridorNorth) {
        return true;
    }
    // Room walls between neighbouring rooms.
    const float roomOffset = std::fmod(x, kRoomWidth);
    // Walls are centred on multiples of the room width: x = 20.1 leaves 0.1 and x = 29.9 leaves
    // 9.9, both inside a wall.
    if (roomOffset < kWall / 2 || roomOffset > kRoomWidth - kWall / 2) {
        return false;
    }
    // Corridor walls, with one door per room; doors move along from floor to floor.
    const bool inCorridorWall =
        (y > kCorridorNorth && y < kCorridorNorth + kWall) || (y < kCorridorSouth && y > kCorridorSouth - kWall);
    if (inCorridorWall) {
        // On floor 4 the remainder is 1, so doors span 4.0 to 5.5 m from each room's west edge.
        const float doorStart = 3.0f + static_cast<float>(floorIndex % 3);
        return roomOffset >= doorStart && roomOffset <= doorStart + kDoorWidth;
    }
    return true;
}

FloorGrid FloorPlan::rasterise(std::uint32_t floorIndex) const {
    const std::int32_t rowCount = rows();
    // Cells start closed. Row 0 and the last column stay so, as their centres lie beyond the
    // outline: height 60 with 0.5 m cells gives 121 rows, row 0 tested at y = 60.25.
    FloorGrid grid = FloorGrid::Zero(rowCount, columns());
    for (std::int32_t row = 0; row < rowCount; ++row) {
        // Row r covers y from (R − 1 − r)·s to (R − r)·s; test its centre.
        const float y = (static_cast<float>(rowCount - 1 - row) + 0.5f) * cellSize_;
        for (std::int32_t column = 0; column < grid.cols(); ++column) {
            const float x = (static_cast<float>(column) + 0.5f) * cellSize_;
            if (isPassable(floorIndex, x, y)) {
                grid(row, column) = 0xFF;  // every walking direction allowed
            }
        }
    }
    return grid;
}
