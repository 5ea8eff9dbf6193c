#pragma once
// Tiles from an MBTiles file (SQLite: a "tiles" table by zoom, column and row from the south, and
// a "metadata" table of names and values), opened read-only.
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/map/TileMaths.h"

struct sqlite3;

namespace platform {

class NTMBTilesTileDataSource {
public:
    // Throws NTException when the file cannot be opened or has no tiles table.
    explicit NTMBTilesTileDataSource(const std::string& path);
    ~NTMBTilesTileDataSource();
    NTMBTilesTileDataSource(const NTMBTilesTileDataSource&) = delete;
    NTMBTilesTileDataSource& operator=(const NTMBTilesTileDataSource&) = delete;

    // From the metadata's "minzoom" and "maxzoom", else from the stored tiles.
    int getMinZoom() const { return minZoom_; }
    int getMaxZoom() const { return maxZoom_; }
    const std::map<std::string, std::string>& getMetaData() const { return metaData_; }

    // The stored bytes; nothing for a tile the file lacks or outside the world.
    std::optional<std::vector<uint8_t>> loadTile(const NTMapTile& tile) const;

private:
    sqlite3* db_ = nullptr;
    mutable std::mutex mutex_;
    std::map<std::string, std::string> metaData_;
    int minZoom_ = 0, maxZoom_ = 0;
};

}  // namespace platform
