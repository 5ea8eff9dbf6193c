#pragma once
// Screen grids that keep marker placement linear in the number of markers: a marker meets only the
// clusters and placed boxes in the cells around it. Both answer exactly what a scan of every cluster
// or box would; points and boxes the grid cannot hold (not finite, far out, or very large) are kept
// aside and always scanned.
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/map/NTMapPos.h"
#include "platform/map/ScreenGeometry.h"

namespace platform {

// The first members of clusters, in the order the clusters were made.
class ClusterGrid {
public:
    static constexpr std::size_t none = static_cast<std::size_t>(-1);

    explicit ClusterGrid(double reach);
    // The earliest cluster whose first member lies closer than the reach to `point`, or none.
    std::size_t joined(const NTScreenPos& point) const;
    void add(const NTScreenPos& first);

    static bool withinReach(const NTScreenPos& first, const NTScreenPos& point, double reach);

private:
    bool cellOf(const NTScreenPos& point, std::int64_t& x, std::int64_t& y) const;

    double reach_;
    double cell_;
    std::vector<NTScreenPos> firsts_;
    std::unordered_map<std::uint64_t, std::vector<std::size_t>> cells_;
    std::vector<std::size_t> aside_;
};

// Boxes already placed that make others give way.
class PlacedBoxGrid {
public:
    // `cell`: a typical box's size.
    explicit PlacedBoxGrid(double cell);
    bool overlapsAny(const ScreenBox& box) const;
    void add(const ScreenBox& box);

    static bool overlap(const ScreenBox& a, const ScreenBox& b);

private:
    struct CellRange {
        std::int64_t minX, minY, maxX, maxY;
    };
    bool cellsOf(const ScreenBox& box, CellRange& range) const;

    double cell_;
    std::vector<ScreenBox> boxes_;
    std::unordered_map<std::uint64_t, std::vector<std::size_t>> cells_;
    std::vector<std::size_t> aside_;
};

}  // namespace platform
