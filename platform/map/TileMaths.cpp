/*
 * Converts between Web Mercator metres, tile numbers and units inside a tile, with every function
 * deriving its result from the tile's side length at the zoom. Rows grow southwards while Mercator
 * y grows northwards, so y is subtracted from the half world where x is added to it.
 */
#include "platform/map/TileMaths.h"

#include <algorithm>
#include <cmath>

#include "platform/map/NTEPSG3857.h"

namespace platform {

namespace {
// Zoom 0 gives the whole world's width and each further zoom halves it.
double tileSize(int zoom) { return 2 * NTEPSG3857::kHalfWorld / std::ldexp(1.0, zoom); }
}  // namespace

NTMapBounds tileBounds(const NTMapTile& tile) {
    double size = tileSize(tile.zoom);
    double west = -NTEPSG3857::kHalfWorld + tile.x * size;
    double north = NTEPSG3857::kHalfWorld - tile.y * size;
    return {{west, north - size}, {west + size, north}};
}

NTMapPos tileUnitsToMercator(const NTMapTile& tile, double x, double y, double extent) {
    double size = tileSize(tile.zoom);
    return {-NTEPSG3857::kHalfWorld + (tile.x + x / extent) * size,
            NTEPSG3857::kHalfWorld - (tile.y + y / extent) * size};
}

// The result is not clamped: a point west or north of the tile gives negative units, one beyond
// the far edges more than extent.
NTMapPos mercatorToTileUnits(const NTMapTile& tile, const NTMapPos& pos, double extent) {
    double size = tileSize(tile.zoom);
    return {((pos.getX() + NTEPSG3857::kHalfWorld) / size - tile.x) * extent,
            ((NTEPSG3857::kHalfWorld - pos.getY()) / size - tile.y) * extent};
}

std::vector<NTMapTile> tilesCovering(const NTMapBounds& bounds, int zoom, size_t limit) {
    std::vector<NTMapTile> tiles;
    if (bounds.isEmpty()) return tiles;
    const double size = tileSize(zoom);
    const int last = (1 << zoom) - 1;
    // A point on the world's east edge would floor to 2^zoom, one past the last column; at zoom 2
    // the clamp turns 4 into 3.
    auto column = [&](double x) {
        return std::clamp(static_cast<int>(std::floor((x + NTEPSG3857::kHalfWorld) / size)), 0, last);
    };
    auto row = [&](double y) {
        return std::clamp(static_cast<int>(std::floor((NTEPSG3857::kHalfWorld - y) / size)), 0, last);
    };
    // The northern edge, the largest y, has the smallest row, so the loop starts from getMax. When
    // the limit cuts the list short, the southern rows are the ones lost.
    for (int y = row(bounds.getMax().getY()); y <= row(bounds.getMin().getY()); ++y)
        for (int x = column(bounds.getMin().getX()); x <= column(bounds.getMax().getX()); ++x) {
            if (tiles.size() >= limit) return tiles;
            tiles.push_back({x, y, zoom});
        }
    return tiles;
}

}  // namespace platform
