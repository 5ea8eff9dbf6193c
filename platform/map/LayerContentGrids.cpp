#include "platform/map/LayerContentGrids.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// Cells further out than this from the origin are not gridded, so two cell numbers make one key.
constexpr double kCellLimit = 1 << 30;
// A box spread over more cells than this is scanned instead.
constexpr std::int64_t kMostCellsPerBox = 1024;

std::uint64_t keyOf(std::int64_t x, std::int64_t y) {
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(x)) << 32) | static_cast<std::uint32_t>(y);
}

bool gridded(double cell) { return std::isfinite(cell) && cell > 0; }

}  // namespace

ClusterGrid::ClusterGrid(double reach)
    // A little wider than the reach, so two points within it never lie two cells apart, whatever the rounding.
    : reach_(reach), cell_(reach * 1.001) {}

bool ClusterGrid::withinReach(const NTScreenPos& first, const NTScreenPos& point, double reach) {
    return std::hypot(first.getX() - point.getX(), first.getY() - point.getY()) < reach;
}

bool ClusterGrid::cellOf(const NTScreenPos& point, std::int64_t& x, std::int64_t& y) const {
    if (!gridded(cell_)) return false;
    const double cellX = std::floor(point.getX() / cell_);
    const double cellY = std::floor(point.getY() / cell_);
    if (!(std::abs(cellX) < kCellLimit && std::abs(cellY) < kCellLimit)) return false;
    x = static_cast<std::int64_t>(cellX);
    y = static_cast<std::int64_t>(cellY);
    return true;
}

std::size_t ClusterGrid::joined(const NTScreenPos& point) const {
    if (!(reach_ > 0)) return none;  // nothing lies closer than no distance
    std::int64_t x = 0, y = 0;
    if (!cellOf(point, x, y)) {
        for (std::size_t i = 0; i < firsts_.size(); ++i)
            if (withinReach(firsts_[i], point, reach_)) return i;
        return none;
    }
    std::size_t earliest = none;
    // Each list holds its clusters in order, so its first one within reach is its earliest.
    auto look = [&](const std::vector<std::size_t>& clusters) {
        for (std::size_t cluster : clusters) {
            if (cluster >= earliest) return;
            if (withinReach(firsts_[cluster], point, reach_)) {
                earliest = cluster;
                return;
            }
        }
    };
    for (std::int64_t dx = -1; dx <= 1; ++dx)
        for (std::int64_t dy = -1; dy <= 1; ++dy)
            if (auto found = cells_.find(keyOf(x + dx, y + dy)); found != cells_.end()) look(found->second);
    look(aside_);
    return earliest;
}

void ClusterGrid::add(const NTScreenPos& first) {
    const std::size_t cluster = firsts_.size();
    firsts_.push_back(first);
    std::int64_t x = 0, y = 0;
    if (cellOf(first, x, y))
        cells_[keyOf(x, y)].push_back(cluster);
    else
        aside_.push_back(cluster);
}

PlacedBoxGrid::PlacedBoxGrid(double cell) : cell_(cell) {}

bool PlacedBoxGrid::overlap(const ScreenBox& a, const ScreenBox& b) {
    return std::abs(a.centreX - b.centreX) < (a.width + b.width) / 2 &&
           std::abs(a.centreY - b.centreY) < (a.height + b.height) / 2;
}

bool PlacedBoxGrid::cellsOf(const ScreenBox& box, CellRange& range) const {
    if (!gridded(cell_)) return false;
    // Two boxes that overlap have overlapping extents; the margin, far above the rounding of these
    // sums, keeps them in a shared cell.
    const double margin = cell_ / 1024;
    const double halfWidth = std::abs(box.width) / 2 + margin;
    const double halfHeight = std::abs(box.height) / 2 + margin;
    const double minX = std::floor((box.centreX - halfWidth) / cell_);
    const double maxX = std::floor((box.centreX + halfWidth) / cell_);
    const double minY = std::floor((box.centreY - halfHeight) / cell_);
    const double maxY = std::floor((box.centreY + halfHeight) / cell_);
    for (double end : {minX, maxX, minY, maxY})
        if (!(std::abs(end) < kCellLimit)) return false;
    range = {static_cast<std::int64_t>(minX), static_cast<std::int64_t>(minY), static_cast<std::int64_t>(maxX),
             static_cast<std::int64_t>(maxY)};
    return (range.maxX - range.minX + 1) * (range.maxY - range.minY + 1) <= kMostCellsPerBox;
}

bool PlacedBoxGrid::overlapsAny(const ScreenBox& box) const {
    CellRange range{};
    if (!cellsOf(box, range))
        return std::any_of(boxes_.begin(), boxes_.end(), [&](const ScreenBox& placed) { return overlap(placed, box); });
    auto anyOf = [&](const std::vector<std::size_t>& indices) {
        return std::any_of(indices.begin(), indices.end(), [&](std::size_t i) { return overlap(boxes_[i], box); });
    };
    for (std::int64_t x = range.minX; x <= range.maxX; ++x)
        for (std::int64_t y = range.minY; y <= range.maxY; ++y)
            if (auto found = cells_.find(keyOf(x, y)); found != cells_.end() && anyOf(found->second)) return true;
    return anyOf(aside_);
}

void PlacedBoxGrid::add(const ScreenBox& box) {
    const std::size_t index = boxes_.size();
    boxes_.push_back(box);
    CellRange range{};
    if (!cellsOf(box, range)) {
        aside_.push_back(index);
        return;
    }
    for (std::int64_t x = range.minX; x <= range.maxX; ++x)
        for (std::int64_t y = range.minY; y <= range.maxY; ++y) cells_[keyOf(x, y)].push_back(index);
}

}  // namespace platform
