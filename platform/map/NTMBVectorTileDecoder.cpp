/*
 * Turns the bytes of a tile into layers of features and guards the shared style set. decodeTile
 * unpacks the bytes, parses the protobuf message, then builds each feature from its layer's key
 * and value tables and its command list. Broken input ends in an NTException through fail, so no
 * partly decoded tile is returned. Decoding is static and touches no member; the mutex covers just
 * the style set pointer.
 */
#include "platform/map/NTMBVectorTileDecoder.h"

#include <zlib.h>

#include "platform/map/NTExceptionWrapper.h"
#include "vector_tile.pb.h"

namespace platform {

namespace {
constexpr size_t kMaxTileBytes = 64u << 20;  // a decompressed tile larger than this is refused

// Once inflateInit2 has succeeded, inflateEnd must come before a call to this, because the throw
// skips the cleanup at the end of inflated.
[[noreturn]] void fail(const std::string& what) { throw NTException("vector tile: " + what); }

std::string inflated(const std::vector<uint8_t>& bytes) {
    const bool gzip = bytes.size() >= 2 && bytes[0] == 0x1f && bytes[1] == 0x8b;
    // A zlib header has 8 in its low four bits and, read as one big-endian number, is a multiple
    // of 31: 0x78 0x9c is 30876, or 31 * 996. Bytes with neither header are passed on as they are.
    const bool zlib = bytes.size() >= 2 && (bytes[0] & 0x0f) == 8 && ((bytes[0] << 8) | bytes[1]) % 31 == 0;
    if (!gzip && !zlib) return std::string(bytes.begin(), bytes.end());
    z_stream stream{};
    // 15 is the largest window, and adding 32 makes zlib detect a gzip or zlib header by itself.
    if (inflateInit2(&stream, 15 + 32) != Z_OK) fail("cannot start decompression");
    stream.next_in = const_cast<Bytef*>(bytes.data());
    stream.avail_in = static_cast<uInt>(bytes.size());
    std::string out;
    char buffer[16384];
    int status = Z_OK;
    while (status != Z_STREAM_END) {
        stream.next_out = reinterpret_cast<Bytef*>(buffer);
        stream.avail_out = sizeof buffer;
        status = inflate(&stream, Z_NO_FLUSH);
        if (status != Z_OK && status != Z_STREAM_END) {
            inflateEnd(&stream);
            fail("compressed data is broken");
        }
        out.append(buffer, sizeof buffer - stream.avail_out);
        if (out.size() > kMaxTileBytes) {
            inflateEnd(&stream);
            fail("decompresses to more than 64 MiB");
        }
        // With the input used up and room left in the buffer, nothing more can come, so the end of
        // the stream is missing. A full buffer proves nothing, as output may still be pending, and
        // the loop goes on.
        if (status == Z_OK && stream.avail_in == 0 && stream.avail_out != 0) {
            inflateEnd(&stream);
            fail("compressed data is cut short");
        }
    }
    inflateEnd(&stream);
    return out;
}

// The lowest bit carries the sign, so 0, 1, 2, 3 decode to 0, -1, 1, -2.
int64_t zigzag(uint32_t value) { return static_cast<int64_t>(value >> 1) ^ -static_cast<int64_t>(value & 1); }

// A command integer holds its id in the low three bits and a repeat count above them; MoveTo (1)
// and LineTo (2) are followed by count pairs of offsets from the last position. For a polygon, 9 4
// 4 18 0 16 16 0 15 moves to (2, 2), draws to (2, 10) and (10, 10), and closes with (2, 2) again.
std::vector<std::vector<TilePoint>> geometryOf(const vectortile::Tile::Feature& feature) {
    std::vector<std::vector<TilePoint>> parts;
    const auto& commands = feature.geometry();
    const bool points = feature.type() == vectortile::Tile::POINT;
    int64_t x = 0, y = 0;
    for (int i = 0; i < commands.size();) {
        uint32_t id = commands[i] & 7, count = commands[i] >> 3;
        ++i;
        if (id == 7) {  // ClosePath
            if (parts.empty() || parts.back().empty()) fail("ClosePath without a path");
            // The ring repeats its first point, but x and y stay at the last vertex, from which
            // the next MoveTo is measured.
            parts.back().push_back(parts.back().front());
            continue;
        }
        if (id != 1 && id != 2) fail("unknown geometry command " + std::to_string(id));
        // Each repeat reads two integers, so this check keeps the reads in the loop below inside
        // the list.
        if (count > static_cast<uint32_t>(commands.size() - i) / 2) fail("geometry command runs past the list");
        if (id == 2 && (parts.empty() || parts.back().empty())) fail("LineTo before MoveTo");
        for (uint32_t k = 0; k < count; ++k) {
            x += zigzag(commands[i++]);
            y += zigzag(commands[i++]);
            // Every position of a point feature becomes a part of its own; in lines and polygons a
            // MoveTo opens one part, however many pairs it has.
            if (id == 1 && (points || k == 0)) parts.emplace_back();
            parts.back().push_back({static_cast<double>(x), static_cast<double>(y)});
        }
    }
    return parts;
}

NTVariant valueOf(const vectortile::Tile::Value& value) {
    if (value.has_string_value()) return NTVariant(value.string_value());
    if (value.has_float_value()) return NTVariant(static_cast<double>(value.float_value()));
    if (value.has_double_value()) return NTVariant(value.double_value());
    if (value.has_int_value()) return NTVariant(static_cast<long long>(value.int_value()));
    // Going through json keeps the number unsigned; as a long long, values above 2^63 - 1 would
    // turn negative.
    if (value.has_uint_value()) return NTVariant(nlohmann::json(value.uint_value()));
    if (value.has_sint_value()) return NTVariant(static_cast<long long>(value.sint_value()));
    if (value.has_bool_value()) return NTVariant(value.bool_value());
    return NTVariant(nullptr);
}

TileGeometryType typeOf(vectortile::Tile::GeomType type) {
    switch (type) {
        case vectortile::Tile::POINT:
            return TileGeometryType::point;
        case vectortile::Tile::LINESTRING:
            return TileGeometryType::line;
        case vectortile::Tile::POLYGON:
            return TileGeometryType::polygon;
        default:
            return TileGeometryType::unknown;
    }
}
}  // namespace

void NTMBVectorTileDecoder::setCartoCSSStyleSet(std::shared_ptr<NTCartoCSSStyleSet> styleSet) {
    std::lock_guard lock(mutex_);
    styleSet_ = std::move(styleSet);
}

std::shared_ptr<NTCartoCSSStyleSet> NTMBVectorTileDecoder::getCartoCSSStyleSet() const {
    std::lock_guard lock(mutex_);
    return styleSet_;
}

DecodedTile NTMBVectorTileDecoder::decodeTile(const std::vector<uint8_t>& bytes) {
    vectortile::Tile tile;
    if (!tile.ParseFromString(inflated(bytes))) fail("the data is not a vector tile");
    DecodedTile decoded;
    for (const auto& layer : tile.layers()) {
        if (layer.extent() == 0) fail("layer \"" + layer.name() + "\" has extent 0");
        DecodedLayer out{layer.name(), static_cast<double>(layer.extent()), {}};
        // Features refer to values by index, so the table is converted once per layer and keeps
        // the layer's order.
        std::vector<NTVariant> values;
        for (const auto& value : layer.values()) values.push_back(valueOf(value));
        for (const auto& feature : layer.features()) {
            if (feature.tags_size() % 2 != 0) fail("a feature's tags are not in pairs");
            nlohmann::json properties = nlohmann::json::object();
            for (int t = 0; t < feature.tags_size(); t += 2) {
                uint32_t key = feature.tags(t), value = feature.tags(t + 1);
                if (key >= static_cast<uint32_t>(layer.keys_size()) || value >= values.size())
                    fail("a feature's tag points past its layer's keys or values");
                // If a feature repeats a key, the later pair wins.
                properties[layer.keys(key)] = values[value].json();
            }
            out.features.push_back(
                {feature.id(), typeOf(feature.type()), geometryOf(feature), NTVariant(std::move(properties))});
        }
        decoded.layers.push_back(std::move(out));
    }
    return decoded;
}

}  // namespace platform
