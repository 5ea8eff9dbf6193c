#pragma once
// Writes vector tiles and MBTiles files, for tests and sample-data generators.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/map/NTMBVectorTileDecoder.h"
#include "platform/map/TileMaths.h"

namespace platform::testing {

// One vector tile. Properties are a JSON object of texts, numbers and booleans.
class VectorTileEncoder {
public:
    explicit VectorTileEncoder(uint32_t extent = 4096) : extent_(extent) {}
    uint32_t extent() const { return extent_; }
    // Positions in tile units (rounded to whole units); a polygon's rings may repeat their first
    // position at the end or not.
    void addFeature(const std::string& layer, TileGeometryType type, const std::vector<std::vector<TilePoint>>& parts,
                    const nlohmann::json& properties, uint64_t id = 0);
    // The tile's bytes, gzip-compressed when asked.
    std::vector<uint8_t> encode(bool gzip = true) const;

private:
    struct Feature {
        uint64_t id;
        TileGeometryType type;
        std::vector<std::vector<TilePoint>> parts;
        nlohmann::json properties;
    };
    uint32_t extent_;
    std::vector<std::pair<std::string, std::vector<Feature>>> layers_;  // in the order first used
};

// An MBTiles file, created anew (an existing file is replaced).
class MBTilesWriter {
public:
    explicit MBTilesWriter(const std::string& path);
    ~MBTilesWriter();
    MBTilesWriter(const MBTilesWriter&) = delete;
    MBTilesWriter& operator=(const MBTilesWriter&) = delete;

    void setMetaData(const std::string& name, const std::string& value);
    void putTile(const NTMapTile& tile, const std::vector<uint8_t>& bytes);

private:
    struct Database;
    Database* db_;
};

// Features given in WGS84 degrees, written into every tile of each zoom that their bounds meet.
class VectorTileSetBuilder {
public:
    void addFeature(const std::string& layer, TileGeometryType type,
                    const std::vector<std::vector<NTMapPos>>& wgs84Parts, const nlohmann::json& properties,
                    uint64_t id = 0);
    // Writes the tiles of zooms `minZoom` to `maxZoom` and the metadata (name, format, zooms, bounds).
    void write(const std::string& path, int minZoom, int maxZoom, const std::string& name = "indoor") const;

private:
    struct Feature {
        std::string layer;
        TileGeometryType type;
        std::vector<std::vector<NTMapPos>> parts;  // Web Mercator metres
        nlohmann::json properties;
        uint64_t id;
        NTMapBounds bounds;
    };
    std::vector<Feature> features_;
    NTMapBounds wgs84Bounds_;
};

}  // namespace platform::testing
