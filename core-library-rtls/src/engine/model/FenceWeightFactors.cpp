/*
 * Prepares, per floor, a grid that answers which fence's weight factor holds at a point. The
 * constructor sorts the fences with a factor onto their floors, last in the file first, and
 * placeOnGrid then settles each cell: wholly covered, untouched, or crossed by edges. Lookups read
 * the cell and test polygons only where edges come near. The fence order must survive every step,
 * since the first match found is the answer.
 */
#include "engine/model/FenceWeightFactors.h"

#include <algorithm>
#include <cmath>

namespace {

// Grid cells are at least this wide, and a floor has at most this many per side.
constexpr double kCellSize = 1.0;
constexpr double kMaxCellsPerSide = 256.0;
// A cell counts as untouched only when every edge stays this far (metres) from it: far beyond
// the rounding of the polygon test, so its answer is the same at every point of the cell.
constexpr double kMargin = 0.01;

bool inBox(double minX, double maxX, double minY, double maxY, double x, double yDown) {
    return x >= minX && x <= maxX && yDown >= minY && yDown <= maxY;
}

struct Rectangle {
    double west, east, north, south;  // north < south, y down
};

// False only when the segment certainly misses the rectangle: apart from it along an axis, or
// with all four corners strictly on one side of its line. NaN never proves a miss.
bool mayTouch(const FencePoint& a, const FencePoint& b, const Rectangle& r) {
    const bool apart = std::max(a.x, b.x) < r.west || std::min(a.x, b.x) > r.east || std::max(a.y, b.y) < r.north ||
                       std::min(a.y, b.y) > r.south;
    if (apart) {
        return false;
    }
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    // The cross product of the edge with the vector from a to the corner: its sign names the side
    // of the line, and 0 means on it. For an edge from (0, 0) to (10, 10) and a rectangle with x 6
    // to 8 and y 1 to 3, the corners give -50, -70, -30 and -50, so the edge misses although the
    // boxes overlap.
    const auto side = [&](double x, double y) { return dx * (y - a.y) - dy * (x - a.x); };
    const double sides[] = {side(r.west, r.north), side(r.east, r.north), side(r.west, r.south), side(r.east, r.south)};
    const bool allAbove = std::all_of(std::begin(sides), std::end(sides), [](double s) { return s > 0.0; });
    const bool allBelow = std::all_of(std::begin(sides), std::end(sides), [](double s) { return s < 0.0; });
    // A zero-length edge gives 0 at each corner and so counts as touching, which costs a polygon
    // test but never a wrong answer.
    return !allAbove && !allBelow;
}

bool edgeMayTouch(const Fence& fence, const Rectangle& r) {
    const auto& points = fence.points;
    for (std::size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
        if (mayTouch(points[i], points[j], r)) {
            return true;
        }
    }
    return false;
}

bool allFinite(const Fence& fence) {
    return std::all_of(fence.points.begin(), fence.points.end(),
                       [](const FencePoint& point) { return std::isfinite(point.x) && std::isfinite(point.y); });
}

}  // namespace

FenceWeightFactors::FenceWeightFactors(const FenceSet& set, const std::vector<FloorId>& floorIds)
    : floors_(floorIds.size()) {
    if (!set.hasRadioMetadata) {
        // The floors keep their default grid of 0 columns, so each lookup gives 1.
        return;
    }
    // Last fence first, so that a lookup stops at the last stated factor.
    for (auto it = set.fences.rbegin(); it != set.fences.rend(); ++it) {
        const Fence& fence = *it;
        if (!hasWeightFactor(fence.metadata)) {
            continue;
        }
        // Starts as an inside-out box that the first vertex replaces. A fence without vertices
        // keeps it, and no point passes inBox for it.
        BoundedFence bounded{fence, HUGE_VAL, -HUGE_VAL, HUGE_VAL, -HUGE_VAL};
        for (const FencePoint& point : fence.points) {
            bounded.minX = std::min(bounded.minX, point.x);
            bounded.maxX = std::max(bounded.maxX, point.x);
            bounded.minY = std::min(bounded.minY, point.y);
            bounded.maxY = std::max(bounded.maxY, point.y);
        }
        // A floor id listed at several indices gets a copy of the fence at each; a fence whose id
        // is not listed is dropped.
        for (std::size_t floorIndex = 0; floorIndex < floorIds.size(); ++floorIndex) {
            if (floorIds[floorIndex] == fence.floorId) {
                floors_[floorIndex].fences.push_back(bounded);
            }
        }
    }
    for (FloorFences& floor : floors_) {
        placeOnGrid(floor);
    }
}

void FenceWeightFactors::placeOnGrid(FloorFences& floor) {
    double west = HUGE_VAL, east = -HUGE_VAL, north = HUGE_VAL, south = -HUGE_VAL;
    for (const BoundedFence& bounded : floor.fences) {
        if (!allFinite(bounded.fence)) {
            // The grid keeps its 0 columns, so each lookup falls off it and reaches the full scan.
            floor.scanAll = true;
            return;
        }
        if (bounded.fence.points.empty()) {
            continue;  // no box: never contains a point
        }
        west = std::min(west, bounded.minX);
        east = std::max(east, bounded.maxX);
        north = std::min(north, bounded.minY);
        south = std::max(south, bounded.maxY);
    }
    if (!(west <= east && north <= south)) {
        return;  // no fence with a vertex: an empty grid answers 1
    }
    // The padding keeps every fence's box clear of the grid's border, so rounding cannot put a
    // contained point off the grid.
    floor.west = west - 2.0 * kMargin;
    floor.north = north - 2.0 * kMargin;
    const double width = east - west + 4.0 * kMargin;
    const double height = south - north + 4.0 * kMargin;
    // Square cells, sized by the longer side. Fences spanning 100 m give a width of 100.04 and 101
    // columns of 1 m; a padded width of 512 m gives 256 columns of 2 m.
    const double cellSize = std::max({kCellSize, width / kMaxCellsPerSide, height / kMaxCellsPerSide});
    floor.cellsPerMetre = 1.0 / cellSize;
    const auto columns = static_cast<std::size_t>(std::ceil(width / cellSize));
    const auto rows = static_cast<std::size_t>(std::ceil(height / cellSize));
    floor.columns = static_cast<double>(columns);
    floor.rows = static_cast<double>(rows);
    // A cell that no fence reaches keeps the default factor 1 and no crossings.
    floor.cells.assign(columns * rows, Cell{});

    // Per cell, in fence order: the fences an edge may cross until one wholly covers the cell.
    std::vector<bool> covered(floor.cells.size(), false);
    std::vector<std::pair<std::size_t, std::uint32_t>> crossings;  // cell, fence
    // Clamped because a box widened to the grid's far border can scale to exactly count, one past
    // the last cell.
    const auto cellOf = [&](double metres, double origin, std::size_t count) {
        const double cell = std::floor((metres - origin) * floor.cellsPerMetre);
        return static_cast<std::size_t>(std::clamp(cell, 0.0, static_cast<double>(count - 1)));
    };
    for (std::uint32_t k = 0; k < floor.fences.size(); ++k) {
        const BoundedFence& bounded = floor.fences[k];
        if (bounded.fence.points.empty()) {
            continue;
        }
        const float factor = weightFactorOf(bounded.fence.metadata);
        const std::size_t firstColumn = cellOf(bounded.minX - 2.0 * kMargin, floor.west, columns);
        const std::size_t lastColumn = cellOf(bounded.maxX + 2.0 * kMargin, floor.west, columns);
        const std::size_t firstRow = cellOf(bounded.minY - 2.0 * kMargin, floor.north, rows);
        const std::size_t lastRow = cellOf(bounded.maxY + 2.0 * kMargin, floor.north, rows);
        for (std::size_t row = firstRow; row <= lastRow; ++row) {
            for (std::size_t column = firstColumn; column <= lastColumn; ++column) {
                const std::size_t index = row * columns + column;
                // A fence later in the file covers the whole cell, so this one could never be the
                // first match there.
                if (covered[index]) {
                    continue;
                }
                const double cellWest = floor.west + static_cast<double>(column) * cellSize;
                const double cellNorth = floor.north + static_cast<double>(row) * cellSize;
                // The cell grown by the margin on each side, so that a point which rounding
                // assigns to a neighbouring cell is still judged correctly.
                const Rectangle near{cellWest - kMargin, cellWest + cellSize + kMargin, cellNorth - kMargin,
                                     cellNorth + cellSize + kMargin};
                const bool boxMeets = bounded.maxX >= near.west && bounded.minX <= near.east &&
                                      bounded.maxY >= near.north && bounded.minY <= near.south;
                if (!boxMeets) {
                    continue;
                }
                // With no edge near, the cell lies entirely inside or entirely outside the
                // polygon, and testing its centre settles it for every point.
                if (edgeMayTouch(bounded.fence, near)) {
                    crossings.emplace_back(index, k);
                } else if (fenceContains(bounded.fence, cellWest + cellSize / 2.0, cellNorth + cellSize / 2.0)) {
                    covered[index] = true;
                    floor.cells[index].factor = factor;
                }
            }
        }
    }
    // Sorts by cell alone and must be stable, to keep the fences of one cell in lookup order. The
    // pairs (7, 0), (3, 1), (7, 2) become (3, 1), (7, 0), (7, 2): cell 3 then starts at 0 with one
    // crossing, cell 7 at 1 with two.
    std::stable_sort(crossings.begin(), crossings.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    floor.crossings.reserve(crossings.size());
    for (const auto& [index, fence] : crossings) {
        Cell& cell = floor.cells[index];
        if (cell.crossingCount == 0) {
            cell.firstCrossing = static_cast<std::uint32_t>(floor.crossings.size());
        }
        ++cell.crossingCount;
        floor.crossings.push_back(fence);
    }
}

// The fences run from last to first in the file, so the first hit decides. The cheap box test
// spares most polygon tests.
float FenceWeightFactors::scanAll(const FloorFences& floor, double x, double yDown) {
    for (const BoundedFence& bounded : floor.fences) {
        if (inBox(bounded.minX, bounded.maxX, bounded.minY, bounded.maxY, x, yDown) &&
            fenceContains(bounded.fence, x, yDown)) {
            return weightFactorOf(bounded.fence.metadata);
        }
    }
    return 1.0f;
}

// The crossing fences all come before the covering one in lookup order, so they are tried first
// and cell.factor is the fallback: the covering fence's factor, or 1 without one.
float FenceWeightFactors::scanCrossing(const FloorFences& floor, const Cell& cell, double x, double yDown) {
    const std::uint32_t* crossing = floor.crossings.data() + cell.firstCrossing;
    for (std::uint32_t k = 0; k < cell.crossingCount; ++k) {
        const BoundedFence& bounded = floor.fences[crossing[k]];
        if (inBox(bounded.minX, bounded.maxX, bounded.minY, bounded.maxY, x, yDown) &&
            fenceContains(bounded.fence, x, yDown)) {
            return weightFactorOf(bounded.fence.metadata);
        }
    }
    return cell.factor;
}
