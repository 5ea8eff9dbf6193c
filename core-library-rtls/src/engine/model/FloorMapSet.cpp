/*
 * Holds the building's floors as limits around borrowed grids and answers whether a place is
 * passable, where the nearest passable spot lies and which headings a cell allows. Positions are
 * in metres with y up, while grid rows count from the top; cellOf converts and cellValue reads the
 * byte, giving 0 for anything outside. Floors are added first, and updateExtent must follow,
 * because isNearPassable flips y with the height it stores.
 */
#include "engine/model/FloorMapSet.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>
#include <string>

#include "engine/model/ModelLoadError.h"
#include "engine/model/NumericConversions.h"

namespace {

constexpr std::int64_t kMaxGridSide = 65536;
constexpr std::size_t kMaxFloors = 256;

struct Cell {
    std::int32_t row = 0;
    std::int32_t column = 0;
};

// The axis rule: column = trunc(x / s), row = trunc(rowMax − y / s).
Cell cellOf(const FloorMap& map, float x, float y) {
    // With 100 rows (rowMax 99) and cells of 0.5 m, y = 10 gives 99 - 20 = row 79. Truncation goes
    // toward zero, so x = -0.3 still lands in column 0.
    return {saturatingCast<std::int32_t>(map.rowMax - y / map.cellSize),
            saturatingCast<std::int32_t>(x / map.cellSize)};
}

// The cell byte, or 0 outside the map's limits (and outside the grid itself).
std::uint8_t cellValue(const FloorMap& map, Cell cell) {
    const auto row = static_cast<float>(cell.row);
    const auto column = static_cast<float>(cell.column);
    // Negated as a whole so that a NaN limit rejects the cell as well.
    if (!(row <= map.rowMax && map.rowMin <= row && map.columnMin <= column && column <= map.columnMax)) {
        return 0;
    }
    // The limits come from counts passed in beside the grid and may exceed its real size, so the
    // indices are checked against the grid too.
    if (map.grid == nullptr || cell.row < 0 || cell.column < 0 || cell.row >= map.grid->rows() ||
        cell.column >= map.grid->cols()) {
        return 0;
    }
    return (*map.grid)(cell.row, cell.column);
}

// s × limit, the limit taken as an unsigned integer; an empty axis (limit −1) gives 0.
float extentOf(float cellSize, float limit) {
    if (limit < 0.0f) {
        return 0.0f;
    }
    return cellSize * static_cast<float>(saturatingCast<std::uint32_t>(limit));
}

}  // namespace

void FloorMapSet::addFloorMap(float cellSize, const FloorGrid& grid, float columnCount, float rowCount) {
    // Both limits are checked before anything changes, so a refused floor leaves the set as it
    // was. They keep the narrowing casts below lossless: indices reach 65535 and 255 at most.
    if (grid.rows() > kMaxGridSide || grid.cols() > kMaxGridSide) {
        throw ModelLoadError("floor grid of " + std::to_string(grid.rows()) + " x " + std::to_string(grid.cols()) +
                             " cells exceeds 65536 rows or columns");
    }
    if (floors_.size() >= kMaxFloors) {
        throw ModelLoadError("a building holds at most 256 floors");
    }
    const auto floorIndex = static_cast<std::uint8_t>(floors_.size());
    const auto rows = grid.rows();
    // Grow geometrically: an exact reserve per floor would copy every earlier floor's cells again.
    const std::size_t needed = passableCells_.size() + static_cast<std::size_t>((grid.array() != 0).count());
    if (needed > passableCells_.capacity()) {
        passableCells_.reserve(std::max(needed, 2 * passableCells_.capacity()));
    }
    for (Eigen::Index row = 0; row < rows; ++row) {
        for (Eigen::Index column = 0; column < grid.cols(); ++column) {
            if (grid(row, column) != 0) {
                // Rows are stored counted from the bottom: of 100 rows, the top row 0 becomes 99.
                passableCells_.push_back(
                    {static_cast<std::uint16_t>(column), static_cast<std::uint16_t>(rows - 1 - row), floorIndex});
            }
        }
    }
    FloorMap map;
    map.rowMin = 0.0f;
    map.rowMax = rowCount - 1.0f;
    map.cellSize = cellSize;
    // Only the address is kept, so the caller's grid must outlive this set and must not move.
    map.grid = &grid;
    map.columnCount = columnCount;
    map.rowCount = rowCount;
    map.columnMin = 0.0f;
    map.columnMax = columnCount - 1.0f;
    map.xMin = 0.0f;
    // 100 columns of 0.5 m give columnMax 99 and xMax 49.5, not 50.
    map.xMax = extentOf(cellSize, map.columnMax);
    map.yMin = 0.0f;
    map.yMax = extentOf(cellSize, map.rowMax);
    floors_.push_back(map);
}

// The first floor alone sets the extent for the building. addFloorMap does not call this, so the
// values are stale until it runs.
void FloorMapSet::updateExtent() {
    if (floors_.empty()) {
        mapWidth_ = -1.0f;
        mapHeight_ = -1.0f;
        widthCells_ = 1;
        heightCells_ = 1;
        return;
    }
    const FloorMap& first = floors_.front();
    mapWidth_ = first.xMax;
    mapHeight_ = first.yMax;
    widthCells_ = saturatingCast<std::int16_t>(first.xMax / first.cellSize);
    heightCells_ = saturatingCast<std::int16_t>(first.yMax / first.cellSize);
}

float FloorMapSet::firstCellSize() const { return floors_.empty() ? -1.0f : floors_.front().cellSize; }

// Counts under the float limits, so the result can be below the size of passableCells_ when a
// floor's stated counts are smaller than its grid.
std::uint64_t FloorMapSet::countPassableCells() const {
    std::uint64_t count = 0;
    for (const FloorMap& map : floors_) {
        if (!(map.columnCount > 0.0f && map.rowCount > 0.0f)) {
            continue;
        }
        for (std::int32_t row = 0; row < map.grid->rows(); ++row) {
            for (std::int32_t column = 0; column < map.grid->cols(); ++column) {
                if (static_cast<float>(column) < map.columnCount && static_cast<float>(row) < map.rowCount &&
                    cellValue(map, {row, column}) != 0) {
                    ++count;
                }
            }
        }
    }
    return count;
}

// Searches outward in circles one cell apart, with 36 directions on each, beginning at +y and
// turning toward +x. The first hit wins, so the result lies on the smallest ring with a passable
// sample. On wide rings the samples are further apart than a cell, so a single passable cell can
// be missed.
FloorPose FloorMapSet::snapToPassable(const FloorMap& map, const FloorPose& pose, float radius) const {
    if (cellValue(map, cellOf(map, pose.x, pose.y)) != 0) {
        return pose;
    }
    const std::int32_t rings = saturatingCast<std::int32_t>(radius / map.cellSize);
    // The last ring is left out: a radius of 10 with cells of 0.5 gives 20 rings and searches up
    // to 9.5 m.
    for (std::int32_t ring = 1; ring < rings; ++ring) {
        for (int step = 0; step < 36; ++step) {
            const auto angle = static_cast<float>(step * 10.0 * std::numbers::pi / 180.0);
            const float distance = map.cellSize * static_cast<float>(ring);
            const float x = pose.x + distance * std::sin(angle);
            const float y = pose.y + distance * std::cos(angle);
            if (cellValue(map, cellOf(map, x, y)) != 0) {
                return {pose.floorIndex, x, y, 0.0f, pose.yaw};
            }
        }
    }
    // The default pose stands for "nothing found"; isNearPassable detects it with isNoPose.
    return {};
}

// Throws std::out_of_range for a floor index that is not in the set, whereas isPassable answers
// false.
FloorPose FloorMapSet::snapOnOwnFloor(const FloorPose& pose) const {
    return snapToPassable(floors_.at(pose.floorIndex.value()), pose, 10.0f);
}

bool FloorMapSet::isPassable(FloorIndex floorIndex, float x, float y) const {
    if (!floorIndex.isBelow(floors_.size())) {
        return false;
    }
    const FloorMap& map = floors_[floorIndex.value()];
    return cellValue(map, cellOf(map, x, y)) != 0;
}

bool FloorMapSet::isNearPassable(float x, float yDown, float radius) const {
    // Floor 0 is only a filler here, as each map is handed to the search directly.
    const FloorPose point{FloorIndex{0}, x, mapHeight_ - yDown, 0.0f, 0.0f};
    for (const FloorMap& map : floors_) {
        if (!isNoPose(snapToPassable(map, point, radius))) {
            return true;
        }
    }
    return false;
}

double FloorMapSet::randomHeading(FloorIndex floorIndex, KISS& generator, float x, float y) const {
    const FloorMap& map = floors_.at(floorIndex.value());
    const std::uint8_t directions = cellValue(map, cellOf(map, x, y));
    if (directions == 0) {
        // Returning here also keeps the loop below from running forever, since it ends only on a
        // set bit.
        return 0.0;
    }
    std::uint32_t bit = 0;
    // Redraws until it hits a set bit, so each allowed direction is equally likely, but the number
    // of draws taken from the generator varies.
    do {
        bit = generator.next() % 8u;
    } while (((directions >> bit) & 1u) == 0);
    // Bits are 45 degrees apart, starting at -90: bit 0 gives -pi/2, bit 2 gives 0 and bit 7 gives
    // 5 pi/4.
    return bit * (std::numbers::pi / 4.0) - std::numbers::pi / 2.0;
}
