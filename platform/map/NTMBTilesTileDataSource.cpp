/*
 * Opens the SQLite file, reads its zoom range and metadata once in the constructor, then answers
 * tile lookups over the same connection. The range starts from the stored tiles, and usable
 * metadata entries replace either end. Lookups share the connection, so loadTile holds the mutex
 * from before its statement is prepared until after it is finalized.
 */
#include "platform/map/NTMBTilesTileDataSource.h"

#include <sqlite3.h>

#include <charconv>
#include <utility>

#include "platform/map/NTExceptionWrapper.h"

namespace platform {

namespace {
// A prepared statement that finalizes itself.
class Statement {
public:
    Statement(sqlite3* db, const char* sql) {
        if (sqlite3_prepare_v2(db, sql, -1, &statement_, nullptr) != SQLITE_OK) statement_ = nullptr;
    }
    ~Statement() { sqlite3_finalize(statement_); }
    explicit operator bool() const { return statement_ != nullptr; }
    sqlite3_stmt* get() const { return statement_; }

private:
    sqlite3_stmt* statement_ = nullptr;
};

// The whole text must be an integer from 0 to 30: "14" gives 14, while "14.0" and " 14" give
// nothing, which leaves the zoom taken from the tiles in place.
std::optional<int> zoomNumber(const std::string& text) {
    int value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < 0 || value > 30) return std::nullopt;
    return value;
}
}  // namespace

NTMBTilesTileDataSource::NTMBTilesTileDataSource(const std::string& path) {
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        std::string reason = db_ ? sqlite3_errmsg(db_) : "out of memory";
        // A failed open can still leave a handle, and the destructor does not run when the
        // constructor throws.
        sqlite3_close(db_);
        throw NTException("MBTiles: cannot open " + path + ": " + reason);
    }
    Statement zooms(db_, "SELECT MIN(zoom_level), MAX(zoom_level) FROM tiles");
    if (!zooms) {
        sqlite3_close(db_);
        throw NTException("MBTiles: " + path + " has no tiles table");
    }
    // MIN and MAX over an empty table still give one row, but of NULLs; both zooms then stay 0.
    if (sqlite3_step(zooms.get()) == SQLITE_ROW && sqlite3_column_type(zooms.get(), 0) != SQLITE_NULL) {
        minZoom_ = sqlite3_column_int(zooms.get(), 0);
        maxZoom_ = sqlite3_column_int(zooms.get(), 1);
    }
    if (Statement meta(db_, "SELECT name, value FROM metadata"); meta) {
        while (sqlite3_step(meta.get()) == SQLITE_ROW) {
            auto text = [&](int column) {
                auto chars = reinterpret_cast<const char*>(sqlite3_column_text(meta.get(), column));
                return std::string(chars ? chars : "");
            };
            metaData_[text(0)] = text(1);
        }
    }
    if (auto it = metaData_.find("minzoom"); it != metaData_.end())
        if (auto zoom = zoomNumber(it->second)) minZoom_ = *zoom;
    if (auto it = metaData_.find("maxzoom"); it != metaData_.end())
        if (auto zoom = zoomNumber(it->second)) maxZoom_ = *zoom;
    // Metadata may replace just one end: tiles at 5 to 10 with a minzoom of 12 give 12 and 10,
    // kept as 10 to 12.
    if (minZoom_ > maxZoom_) std::swap(minZoom_, maxZoom_);
}

NTMBTilesTileDataSource::~NTMBTilesTileDataSource() { sqlite3_close(db_); }

std::optional<std::vector<uint8_t>> NTMBTilesTileDataSource::loadTile(const NTMapTile& tile) const {
    if (tile.zoom < 0 || tile.zoom > 30) return std::nullopt;
    const int64_t count = int64_t{1} << tile.zoom;
    if (tile.x < 0 || tile.y < 0 || tile.x >= count || tile.y >= count) return std::nullopt;
    std::lock_guard lock(mutex_);
    Statement query(db_, "SELECT tile_data FROM tiles WHERE zoom_level = ? AND tile_column = ? AND tile_row = ?");
    if (!query) return std::nullopt;
    sqlite3_bind_int(query.get(), 1, tile.zoom);
    sqlite3_bind_int64(query.get(), 2, tile.x);
    // Rows are counted from the south in the file: at zoom 2 there are 4, so y = 0 becomes row 3.
    sqlite3_bind_int64(query.get(), 3, count - 1 - tile.y);
    if (sqlite3_step(query.get()) != SQLITE_ROW) return std::nullopt;
    auto bytes = static_cast<const uint8_t*>(sqlite3_column_blob(query.get(), 0));
    int size = sqlite3_column_bytes(query.get(), 0);
    // The blob belongs to the statement, so it is copied before query is finalized on return.
    return std::vector<uint8_t>(bytes, bytes + size);
}

}  // namespace platform
