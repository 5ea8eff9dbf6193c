/*
 * Packs map features into protobuf vector tiles and stores the tiles in a SQLite database.
 * VectorTileSetBuilder projects WGS84 parts to Web Mercator as they are added; its write then goes
 * zoom by zoom, opens an encoder for each tile a feature's bounds meet, and hands the encoded
 * bytes to MBTilesWriter. VectorTileEncoder holds features by layer until encode turns them into
 * key and value tables and a stream of relative drawing commands. Features therefore have to be
 * added before encode or write is called.
 */
#include "platform/map/testing/VectorTileWriting.h"

#include <sqlite3.h>
#include <zlib.h>

#include <cmath>
#include <filesystem>
#include <stdexcept>

#include "platform/map/NTEPSG3857.h"
#include "vector_tile.pb.h"

namespace platform::testing {

namespace {
// The command id sits in the low three bits and the repeat count above them: three line steps are
// command(2, 3) = 3 * 8 + 2 = 26.
uint32_t command(uint32_t id, uint32_t count) { return (count << 3) | id; }
// Folds the sign into the lowest bit so that small negative steps stay small as varints: 0, -1, 1,
// -2 become 0, 1, 2, 3.
uint32_t zigzag(int64_t value) { return static_cast<uint32_t>((value << 1) ^ (value >> 63)); }

std::vector<uint8_t> gzipped(const std::string& bytes) {
    z_stream stream{};
    // Adding 16 to the window bits makes zlib write a gzip header and trailer instead of its own.
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("vector tile: cannot start compression");
    // deflateBound gives the largest size the output can take, so the single Z_FINISH call below
    // has room to end the stream; out is cut to the real length afterwards.
    std::vector<uint8_t> out(deflateBound(&stream, bytes.size()));
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    int status = deflate(&stream, Z_FINISH);
    // Runs before the status is looked at, so zlib's state is freed on the failing path too.
    deflateEnd(&stream);
    if (status != Z_STREAM_END) throw std::runtime_error("vector tile: compression failed");
    out.resize(stream.total_out);
    return out;
}

vectortile::Tile::GeomType protoType(TileGeometryType type) {
    switch (type) {
        case TileGeometryType::point:
            return vectortile::Tile::POINT;
        case TileGeometryType::line:
            return vectortile::Tile::LINESTRING;
        case TileGeometryType::polygon:
            return vectortile::Tile::POLYGON;
        default:
            return vectortile::Tile::UNKNOWN;
    }
}

// The integer test has to come before the general number test, which is also true for integers;
// otherwise 3 would be stored as a double. Null, arrays and objects throw.
void setValue(vectortile::Tile::Value& value, const nlohmann::json& json) {
    if (json.is_string())
        value.set_string_value(json.get<std::string>());
    else if (json.is_boolean())
        value.set_bool_value(json.get<bool>());
    else if (json.is_number_integer())
        value.set_sint_value(json.get<int64_t>());
    else if (json.is_number())
        value.set_double_value(json.get<double>());
    else
        throw std::invalid_argument("vector tile: a property is not text, number or boolean");
}
}  // namespace

void VectorTileEncoder::addFeature(const std::string& layer, TileGeometryType type,
                                   const std::vector<std::vector<TilePoint>>& parts, const nlohmann::json& properties,
                                   uint64_t id) {
    // A linear search over a vector rather than a map, so that layers are written in the order
    // they were first used.
    auto found = std::find_if(layers_.begin(), layers_.end(), [&](const auto& entry) { return entry.first == layer; });
    if (found == layers_.end()) found = layers_.insert(layers_.end(), {layer, {}});
    found->second.push_back({id, type, parts, properties});
}

std::vector<uint8_t> VectorTileEncoder::encode(bool gzip) const {
    vectortile::Tile tile;
    for (const auto& [name, features] : layers_) {
        auto* layer = tile.add_layers();
        layer->set_version(2);
        layer->set_name(name);
        layer->set_extent(extent_);
        // Position of each key and value already in this layer's tables. Features refer to them by
        // these numbers, which count from 0 again in every layer.
        std::map<std::string, uint32_t> keys, values;
        for (const Feature& source : features) {
            auto* feature = layer->add_features();
            feature->set_id(source.id);
            feature->set_type(protoType(source.type));
            for (const auto& [key, value] : source.properties.items()) {
                // The size is taken before the insertion, so a new key gets the index that
                // add_keys is about to fill. Both must stay in step or tags would point at the
                // wrong entry.
                auto [k, newKey] = keys.try_emplace(key, static_cast<uint32_t>(keys.size()));
                if (newKey) layer->add_keys(key);
                // Values are compared by their JSON text, which keeps types apart: the text "1"
                // dumps with its quotes, the integer as 1 and the double as 1.0, giving three
                // entries.
                auto [v, newValue] = values.try_emplace(value.dump(), static_cast<uint32_t>(values.size()));
                if (newValue) setValue(*layer->add_values(), value);
                feature->add_tags(k->second);
                feature->add_tags(v->second);
            }
            // The pen position, which starts at the tile's origin for each feature and carries
            // over from one part to the next.
            int64_t x = 0, y = 0;
            auto moveBy = [&](const TilePoint& p) {
                // Rounding comes before the subtraction, so rounding errors don't add up along a
                // line. From (10, 10) to (13, 8) the steps are 3 and -2, written as 6 and 3.
                int64_t nx = std::llround(p.x), ny = std::llround(p.y);
                feature->add_geometry(zigzag(nx - x));
                feature->add_geometry(zigzag(ny - y));
                x = nx, y = ny;
            };
            // Taken by copy because a ring's closing position may be removed below.
            for (auto part : source.parts) {
                if (part.empty()) continue;
                bool polygon = source.type == TileGeometryType::polygon;
                // The close command already leads back to the start, so a repeated last position
                // is dropped. A square given as five positions becomes one move, three line steps
                // and a close: commands 9, 26 and 15.
                if (polygon && part.size() > 1 && part.front().x == part.back().x && part.front().y == part.back().y)
                    part.pop_back();
                feature->add_geometry(command(1, 1));
                moveBy(part.front());
                if (part.size() > 1) {
                    feature->add_geometry(command(2, static_cast<uint32_t>(part.size() - 1)));
                    for (size_t i = 1; i < part.size(); ++i) moveBy(part[i]);
                }
                if (polygon) feature->add_geometry(command(7, 1));
            }
        }
    }
    std::string bytes = tile.SerializeAsString();
    return gzip ? gzipped(bytes) : std::vector<uint8_t>(bytes.begin(), bytes.end());
}

struct MBTilesWriter::Database {
    sqlite3* handle = nullptr;
    void run(const char* sql) {
        char* error = nullptr;
        if (sqlite3_exec(handle, sql, nullptr, nullptr, &error) != SQLITE_OK) {
            // The message is copied before sqlite3_free releases it, as the exception outlives it.
            std::string reason = error ? error : "unknown";
            sqlite3_free(error);
            throw std::runtime_error("MBTiles: " + reason);
        }
    }
};

MBTilesWriter::MBTilesWriter(const std::string& path) : db_(new Database) {
    std::filesystem::remove(path);
    if (sqlite3_open(path.c_str(), &db_->handle) != SQLITE_OK) {
        // SQLite usually hands out a handle even when opening fails, and a destructor doesn't run
        // for an object whose constructor throws, so both are released here.
        sqlite3_close(db_->handle);
        delete db_;
        throw std::runtime_error("MBTiles: cannot create " + path);
    }
    // The unique index is what lets putTile's INSERT OR REPLACE find an earlier tile at the same
    // place and replace it.
    db_->run(
        "CREATE TABLE metadata (name TEXT, value TEXT);"
        "CREATE TABLE tiles (zoom_level INTEGER, tile_column INTEGER, tile_row INTEGER, tile_data BLOB);"
        "CREATE UNIQUE INDEX tile_index ON tiles (zoom_level, tile_column, tile_row);");
}

MBTilesWriter::~MBTilesWriter() {
    sqlite3_close(db_->handle);
    delete db_;
}

// The metadata table has no unique index, so setting the same name twice leaves two rows.
void MBTilesWriter::setMetaData(const std::string& name, const std::string& value) {
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db_->handle, "INSERT INTO metadata (name, value) VALUES (?, ?)", -1, &statement, nullptr);
    sqlite3_bind_text(statement, 1, name.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(statement, 2, value.c_str(), -1, SQLITE_TRANSIENT);
    int status = sqlite3_step(statement);
    sqlite3_finalize(statement);
    if (status != SQLITE_DONE) throw std::runtime_error("MBTiles: cannot write metadata " + name);
}

void MBTilesWriter::putTile(const NTMapTile& tile, const std::vector<uint8_t>& bytes) {
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(
        db_->handle, "INSERT OR REPLACE INTO tiles (zoom_level, tile_column, tile_row, tile_data) VALUES (?, ?, ?, ?)",
        -1, &statement, nullptr);
    sqlite3_bind_int(statement, 1, tile.zoom);
    sqlite3_bind_int64(statement, 2, tile.x);
    // MBTiles counts rows from the south while the tile's y is flipped against that: at zoom 2, y
    // = 0 is stored as row 4 - 1 - 0 = 3.
    sqlite3_bind_int64(statement, 3, (int64_t{1} << tile.zoom) - 1 - tile.y);
    sqlite3_bind_blob(statement, 4, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
    int status = sqlite3_step(statement);
    sqlite3_finalize(statement);
    if (status != SQLITE_DONE) throw std::runtime_error("MBTiles: cannot write a tile");
}

void VectorTileSetBuilder::addFeature(const std::string& layer, TileGeometryType type,
                                      const std::vector<std::vector<NTMapPos>>& wgs84Parts,
                                      const nlohmann::json& properties, uint64_t id) {
    const NTEPSG3857 mercator;
    Feature feature{layer, type, {}, properties, id, {}};
    for (const auto& part : wgs84Parts) {
        auto& projected = feature.parts.emplace_back();
        for (const auto& pos : part) {
            projected.push_back(mercator.fromWgs84(pos));
            // Two bounds are kept in different units: the feature's own in metres, to choose its
            // tiles, and the whole set's in degrees, for the metadata.
            feature.bounds.expandToContain(projected.back());
            wgs84Bounds_.expandToContain(pos);
        }
    }
    features_.push_back(std::move(feature));
}

void VectorTileSetBuilder::write(const std::string& path, int minZoom, int maxZoom, const std::string& name) const {
    MBTilesWriter writer(path);
    writer.setMetaData("name", name);
    writer.setMetaData("format", "pbf");
    writer.setMetaData("minzoom", std::to_string(minZoom));
    writer.setMetaData("maxzoom", std::to_string(maxZoom));
    // Left out when no position was ever added. The order is least x, least y, greatest x,
    // greatest y, in degrees.
    if (!wgs84Bounds_.isEmpty())
        writer.setMetaData("bounds", std::to_string(wgs84Bounds_.getMin().getX()) + "," +
                                         std::to_string(wgs84Bounds_.getMin().getY()) + "," +
                                         std::to_string(wgs84Bounds_.getMax().getX()) + "," +
                                         std::to_string(wgs84Bounds_.getMax().getY()));
    for (int zoom = minZoom; zoom <= maxZoom; ++zoom) {
        // Encoders live for one zoom only, so memory holds the tiles of a single zoom at a time.
        // Looking up a new tile creates its encoder with the default extent.
        std::map<NTMapTile, VectorTileEncoder> tiles;
        for (const Feature& feature : features_)
            for (const NTMapTile& tile : tilesCovering(feature.bounds, zoom, SIZE_MAX)) {
                VectorTileEncoder& encoder = tiles[tile];
                std::vector<std::vector<TilePoint>> parts;
                // Parts go into each tile whole, without clipping, so positions beyond the tile's
                // edge may be negative or exceed the extent.
                for (const auto& part : feature.parts) {
                    auto& units = parts.emplace_back();
                    for (const auto& pos : part) {
                        NTMapPos p = mercatorToTileUnits(tile, pos, encoder.extent());
                        units.push_back({p.getX(), p.getY()});
                    }
                }
                encoder.addFeature(feature.layer, feature.type, parts, feature.properties, feature.id);
            }
        for (const auto& [tile, encoder] : tiles) writer.putTile(tile, encoder.encode());
    }
}

}  // namespace platform::testing
