#pragma once
// Decodes vector tiles (zlib or gzip compressed, or plain) into layers of features in tile units,
// and holds the CartoCSS style set they are drawn with.
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/map/NTCartoCSSStyleSet.h"
#include "platform/map/NTVariant.h"

namespace platform {

enum class TileGeometryType { unknown, point, line, polygon };

struct TilePoint {
    double x, y;  // tile units, y downwards
};

struct DecodedFeature {
    uint64_t id = 0;
    TileGeometryType type = TileGeometryType::unknown;
    std::vector<std::vector<TilePoint>> parts;  // points, lines or rings
    NTVariant properties;                       // an object
};

struct DecodedLayer {
    std::string name;
    double extent = 4096;
    std::vector<DecodedFeature> features;
};

struct DecodedTile {
    std::vector<DecodedLayer> layers;
};

class NTMBVectorTileDecoder {
public:
    explicit NTMBVectorTileDecoder(std::shared_ptr<NTCartoCSSStyleSet> styleSet) : styleSet_(std::move(styleSet)) {}

    // Shown tiles take the new style the next time they are drawn.
    void setCartoCSSStyleSet(std::shared_ptr<NTCartoCSSStyleSet> styleSet);
    std::shared_ptr<NTCartoCSSStyleSet> getCartoCSSStyleSet() const;

    // Throws NTException for bytes that do not decompress, do not parse, or hold geometry
    // commands or tags that run past their lists.
    static DecodedTile decodeTile(const std::vector<uint8_t>& bytes);

private:
    mutable std::mutex mutex_;
    std::shared_ptr<NTCartoCSSStyleSet> styleSet_;
};

}  // namespace platform
