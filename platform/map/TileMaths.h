#pragma once
// Web Mercator tiles: at zoom z the world is 2^z x 2^z tiles, x eastwards and y southwards from
// the north-west corner (the MBTiles file stores rows counted from the south).
#include <vector>

#include "platform/map/NTMapBounds.h"

namespace platform {

struct NTMapTile {
    int x = 0, y = 0, zoom = 0;
    bool operator<(const NTMapTile& o) const { return zoom != o.zoom ? zoom < o.zoom : x != o.x ? x < o.x : y < o.y; }
    bool operator==(const NTMapTile&) const = default;
};

// Web Mercator metres of the tile.
NTMapBounds tileBounds(const NTMapTile& tile);
// Web Mercator metres of a point given in tile units (0 to extent, y downwards).
NTMapPos tileUnitsToMercator(const NTMapTile& tile, double x, double y, double extent);
// Tile units of a Web Mercator point.
NTMapPos mercatorToTileUnits(const NTMapTile& tile, const NTMapPos& pos, double extent);
// The tiles of one zoom that meet the bounds (none for empty bounds); at most `limit` of them.
std::vector<NTMapTile> tilesCovering(const NTMapBounds& bounds, int zoom, size_t limit = 4096);

}  // namespace platform
