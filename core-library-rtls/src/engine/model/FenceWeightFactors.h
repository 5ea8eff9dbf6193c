#pragma once

#include <cstdint>
#include <vector>

#include "engine/model/Fence.h"
#include "engine/model/FenceSet.h"

// The weight factor that fences state over their area, looked up once per particle and set.
// Each floor's fences lie on a coarse grid: a cell no fence touches answers at once, with 1
// or with the factor of the fence that wholly covers it; only cells that an edge crosses test
// their fences' polygons, the same tests in the same order as a scan of every fence.
class FenceWeightFactors {
public:
    // floorIds[k] is the floor id of floor index k.
    FenceWeightFactors(const FenceSet& set, const std::vector<FloorId>& floorIds);

    // The factor of the last fence (in file order) on the floor that contains (x, y), y down,
    // and states one; 1 where none does.
    float at(FloorIndex floorIndex, double x, double yDown) const {
        if (!floorIndex.isBelow(floors_.size())) {
            return 1.0f;
        }
        const FloorFences& floor = floors_[floorIndex.value()];
        const double column = (x - floor.west) * floor.cellsPerMetre;
        const double row = (yDown - floor.north) * floor.cellsPerMetre;
        // The grid covers every fence's box with a margin: off it (or NaN) no fence contains the point.
        if (!(column >= 0.0 && column < floor.columns && row >= 0.0 && row < floor.rows)) {
            return floor.scanAll ? scanAll(floor, x, yDown) : 1.0f;
        }
        const Cell& cell = floor.cells[static_cast<std::size_t>(row) * static_cast<std::size_t>(floor.columns) +
                                       static_cast<std::size_t>(column)];
        if (cell.crossingCount == 0) {
            return cell.factor;
        }
        return scanCrossing(floor, cell, x, yDown);
    }

private:
    struct BoundedFence {
        Fence fence;
        double minX, maxX, minY, maxY;
    };
    // The fences whose edges come near the cell (their indices from crossings[firstCrossing]),
    // then the factor of the first fence that wholly covers it, or 1.
    struct Cell {
        std::uint32_t firstCrossing = 0;
        std::uint32_t crossingCount = 0;
        float factor = 1.0f;
    };
    struct FloorFences {
        std::vector<BoundedFence> fences;  // from the last fence to the first
        double west = 0.0;
        double north = 0.0;
        double cellsPerMetre = 1.0;
        double columns = 0.0;  // as doubles, compared with the scaled coordinates
        double rows = 0.0;
        std::vector<Cell> cells;  // row by row
        std::vector<std::uint32_t> crossings;
        // Fences whose vertices are not all finite: every lookup scans every fence.
        bool scanAll = false;
    };

    static void placeOnGrid(FloorFences& floor);
    static float scanAll(const FloorFences& floor, double x, double yDown);
    static float scanCrossing(const FloorFences& floor, const Cell& cell, double x, double yDown);

    std::vector<FloorFences> floors_;
};
