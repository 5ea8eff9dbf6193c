#include "engine/evidence/NearerNodes.h"

#include <algorithm>

namespace {

// The grid reaches this far beyond the nodes, in cells at least this wide, at most this many a side.
constexpr double kReach = 128.0;
constexpr double kCellSize = 0.5;
constexpr double kMaxCellsPerSide = 256.0;
// More nodes than this, and building the grid would cost more than the lookups save.
constexpr std::size_t kMaxGridNodes = 64;
// Float squares are off by under 3e-7 of their size: a difference beyond this share of them
// orders the two distances (and their roots) the same way at every point of a cell.
constexpr double kOrderTolerance = 1e-5;

}  // namespace

NearerNodes::NearerNodes(std::vector<float> xs, std::vector<float> ys) : xs_(std::move(xs)), ys_(std::move(ys)) {
    if (xs_.empty() || xs_.size() != ys_.size() || xs_.size() > kMaxGridNodes) return;
    double minX = HUGE_VAL, maxX = -HUGE_VAL, minY = HUGE_VAL, maxY = -HUGE_VAL;
    for (std::size_t k = 0; k < xs_.size(); ++k) {
        // Far-off or broken positions: every point takes the walk.
        if (!(std::fabs(xs_[k]) < 1e6f && std::fabs(ys_[k]) < 1e6f)) return;
        minX = std::min(minX, double{xs_[k]});
        maxX = std::max(maxX, double{xs_[k]});
        minY = std::min(minY, double{ys_[k]});
        maxY = std::max(maxY, double{ys_[k]});
    }
    minX -= kReach;
    minY -= kReach;
    const double width = maxX + kReach - minX;
    const double height = maxY + kReach - minY;
    const double cellSize = std::max({kCellSize, width / kMaxCellsPerSide, height / kMaxCellsPerSide});
    const auto columns = static_cast<std::size_t>(std::ceil(width / cellSize));
    const auto rows = static_cast<std::size_t>(std::ceil(height / cellSize));
    minX_ = static_cast<float>(minX);
    minY_ = static_cast<float>(minY);
    cellsPerMetre_ = static_cast<float>(1.0 / cellSize);
    columns_ = static_cast<float>(columns);
    rows_ = static_cast<float>(rows);
    columnCount_ = columns;
    // Each cell is judged with a margin around it, far beyond where float arithmetic can place
    // a point of another cell.
    const double margin = 0.01 + 1e-6 * (std::fabs(minX) + std::fabs(minY) + width + height);
    counts_.resize(columns * rows);
    for (std::size_t row = 0; row < rows; ++row) {
        for (std::size_t column = 0; column < columns; ++column) {
            const double cellX = double{minX_} + static_cast<double>(column) * (1.0 / double{cellsPerMetre_});
            const double cellY = double{minY_} + static_cast<double>(row) * (1.0 / double{cellsPerMetre_});
            counts_[row * columns + column] =
                cellCount(cellX - margin, cellY - margin, cellX + cellSize + margin, cellY + cellSize + margin);
        }
    }
}

std::uint8_t NearerNodes::cellCount(double minX, double minY, double maxX, double maxY) const {
    const double cornerXs[] = {minX, maxX, minX, maxX};
    const double cornerYs[] = {minY, minY, maxY, maxY};
    const auto squared = [&](std::size_t k, int corner) {
        const double dx = double{xs_[k]} - cornerXs[corner];
        const double dy = double{ys_[k]} - cornerYs[corner];
        return dx * dx + dy * dy;
    };
    std::uint32_t count = 1;
    std::size_t nearest = 0;  // the first node is always nearer than none
    for (std::size_t k = 1; k < xs_.size(); ++k) {
        if (xs_[k] == xs_[nearest] && ys_[k] == ys_[nearest]) continue;  // the same square everywhere
        // The difference of the squares is affine in the point: its extremes over the cell lie at
        // the corners, and the squares' own largest values too.
        double lowest = HUGE_VAL, highest = -HUGE_VAL, largestSum = 0.0;
        for (int corner = 0; corner < 4; ++corner) {
            const double own = squared(k, corner);
            const double best = squared(nearest, corner);
            lowest = std::min(lowest, own - best);
            highest = std::max(highest, own - best);
            largestSum = std::max(largestSum, own + best);
        }
        const double tolerance = kOrderTolerance * largestSum;
        if (highest < -tolerance) {
            ++count;
            nearest = k;
        } else if (!(lowest > tolerance)) {
            return kUnsure;
        }
    }
    return count < kUnsure ? static_cast<std::uint8_t>(count) : kUnsure;
}

std::uint32_t NearerNodes::countedNearer(float x, float y) const {
    std::uint32_t count = 0;
    forEachNearer(x, y, [&](std::size_t, float) { ++count; });
    return count;
}
