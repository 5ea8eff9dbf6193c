// Fuzz target of the vector tile decoder: every input is one downloaded tile.
#include "FuzzDriver.h"
#include "platform/map/NTExceptionWrapper.h"
#include "platform/map/NTMBVectorTileDecoder.h"
#include "platform/map/testing/VectorTileWriting.h"

std::vector<std::vector<std::uint8_t>> fuzzSeedInputs() {
    // One tile with every geometry type and property kind, plain and gzip-compressed.
    platform::testing::VectorTileEncoder encoder(4096);
    using platform::TileGeometryType;
    encoder.addFeature("pois", TileGeometryType::point, {{{100, 200}, {300, 400}}}, {{"name", "Gate A"}, {"level", 2}},
                       7);
    encoder.addFeature("corridors", TileGeometryType::line, {{{0, 0}, {2048, 10}, {4096, 4096}}},
                       {{"width", 2.5}, {"accessible", true}});
    encoder.addFeature("rooms", TileGeometryType::polygon,
                       {{{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}}, {{200, 200}, {200, 400}, {400, 400}, {400, 200}}},
                       {{"kind", "shop"}, {"floor", -1}});
    return {encoder.encode(false), encoder.encode(true)};
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        platform::NTMBVectorTileDecoder::decodeTile(std::vector<std::uint8_t>(data, data + size));
    } catch (const platform::NTException&) {
        // The decoder's way to refuse a tile.
    }
    return 0;
}
