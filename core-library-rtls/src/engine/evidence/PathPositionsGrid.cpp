/*
 * Turns a path into one byte grid per floor and scores positions against it. rebuild spreads the
 * path into points, marks their cells, blurs each floor and records its highest value in maxima_;
 * likelihood only reads, dividing a cell by that maximum. The path's y runs downwards and the
 * query's upwards, so the row conversions in the two methods have to stay in step.
 */
#include "engine/evidence/PathPositionsGrid.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <iostream>
#include <limits>

#include "engine/model/FloorMapSet.h"
#include "engine/model/NumericConversions.h"

// Allocates no grid: until a first rebuild with points, likelihood gives kOutsideLikelihood
// everywhere.
PathPositionsGrid::PathPositionsGrid(const FloorMapSet& floorMaps, float railWidth)
    : width_(floorMaps.mapWidth()),
      mapHeight_(floorMaps.mapHeight()),
      floorCount_(static_cast<std::uint16_t>(
          std::min<std::size_t>(floorMaps.floors().size(), std::numeric_limits<std::uint16_t>::max()))),
      kernelSigma_(railWidth) {}

std::vector<PathPositionsGrid::DensePoint> PathPositionsGrid::densify(const std::vector<PathPoint>& points) const {
    // A segment never needs more points than one every two metres across the whole map;
    // the cap only bounds the work for wild coordinates far outside it.
    const std::int64_t maxPerSegment =
        saturatingCast<std::int64_t>(std::max(width_, 0.0f) + std::max(mapHeight_, 0.0f)) + 1;
    std::vector<DensePoint> dense;
    for (std::size_t k = 1; k < points.size(); ++k) {
        const PathPoint& a = points[k - 1];
        const PathPoint& b = points[k];
        const float dx = b.x - a.x;
        const float dy = b.y - a.y;
        const float length = std::sqrt(dx * dx + dy * dy);
        // Half the rounded length gives a point about every two metres: a 10 m segment gets 5, at
        // 0, 2, 4, 6 and 8 m. Its end is left to the next segment's start, and a very short
        // segment adds nothing.
        const std::int64_t n = std::min(saturatingCast<std::int64_t>(std::roundf(length) * 0.5f), maxPerSegment);
        for (std::int64_t j = 0; j < n; ++j) {
            const float fraction = static_cast<float>(j) / static_cast<float>(n);
            // A segment between two floors is drawn wholly on the floor it arrives at.
            dense.push_back({b.floorIndex, a.x + dx * fraction, a.y + dy * fraction});
        }
    }
    return dense;
}

void PathPositionsGrid::recreateGrids() {
    const auto rows = saturatingCast<std::int32_t>(std::ceil(mapHeight_));
    const auto columns = saturatingCast<std::int32_t>(std::ceil(width_));
    if (floorCount_ == 0 || rows <= 0 || columns <= 0) {
        std::cout << "Bad arguments" << std::flush;
        grids_.assign(floorCount_, PathCells());
        return;
    }
    grids_.assign(floorCount_, PathCells(rows, columns));
}

void PathPositionsGrid::rebuild(const std::vector<PathPoint>& points) {
    const std::vector<DensePoint> dense = densify(points);
    if (dense.empty()) return;
    if (grids_.size() != floorCount_) recreateGrids();
    for (auto& grid : grids_) grid.setConstant(fill_);

    for (const auto& point : dense) {
        if (!point.floorIndex.isBelow(floorCount_)) continue;
        PathCells& grid = grids_[point.floorIndex.value()];
        // Path points arrive with y downwards; the grid rows follow the engine's y-up axis.
        const auto column = truncatedIndex(point.x, grid.cols());
        // With a height of 100, a path point at y 10.5 is 89.5 up and lands in row 99 - 89 = 10;
        // likelihood reaches the same cell from y 89.5.
        const auto rowFromBottom = truncatedIndex(mapHeight_ - point.y, grid.rows());
        if (!column || !rowFromBottom) continue;
        grid(grid.rows() - 1 - *rowFromBottom, *column) = 255;
    }

    maxima_.clear();
    for (auto& grid : grids_) {
        blur(grid);
        maxima_.push_back(grid.size() == 0 ? 0.0f : static_cast<float>(grid.maxCoeff()));
    }
}

void PathPositionsGrid::blur(PathCells& grid) const {
    constexpr int reach = kernelSize / 2;
    std::array<std::array<float, kernelSize>, kernelSize> kernel{};
    float total = 0.0f;
    for (int i = -reach; i <= reach; ++i) {
        for (int j = -reach; j <= reach; ++j) {
            const float value = std::exp(-static_cast<float>(i * i + j * j) / (2.0f * kernelSigma_ * kernelSigma_));
            kernel[i + reach][j + reach] = value;
            total += value;
        }
    }
    for (auto& row : kernel)
        for (auto& value : row) value /= total;

    // The sums read this copy, or cells already blurred would feed their neighbours. Border cells
    // keep their unblurred value, so the kernel never reads outside the grid.
    const PathCells source = grid;
    for (Eigen::Index row = reach; row < grid.rows() - reach; ++row) {
        for (Eigen::Index column = reach; column < grid.cols() - reach; ++column) {
            // The weighted sum is added to the cell's own value, so a marked cell stays at 255
            // after the clamp. With sigma 1, a lone mark adds about 255 * 0.124, or 31, to the
            // cell beside it.
            int value = grid(row, column);
            for (int i = -reach; i <= reach; ++i)
                for (int j = -reach; j <= reach; ++j)
                    value += saturatingCast<int>(kernel[i + reach][j + reach] *
                                                 static_cast<float>(source(row + i, column + j)));
            // Saturates where a byte sum would wrap round to a small value.
            grid(row, column) = static_cast<std::uint8_t>(std::clamp(value, 0, 255));
        }
    }
}

float PathPositionsGrid::likelihood(FloorIndex floorIndex, float x, float y) const {
    if (!floorIndex.isBelow(grids_.size()) || !floorIndex.isBelow(maxima_.size())) return kOutsideLikelihood;
    const PathCells& grid = grids_[floorIndex.value()];
    const auto column = truncatedIndex(x, grid.cols());
    const auto rowFromBottom = truncatedIndex(y, grid.rows());
    if (!column || !rowFromBottom) return kOutsideLikelihood;
    // The small term makes a floor without marks score 0 instead of dividing 0 by 0.
    return static_cast<float>(grid(grid.rows() - 1 - *rowFromBottom, *column)) /
           (maxima_[floorIndex.value()] + 0.000001f);
}
