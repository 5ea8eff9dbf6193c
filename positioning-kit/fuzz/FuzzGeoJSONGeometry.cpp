// Fuzz target of the GeoJSON geometry reader: every input is one geometry object, read as given
// and into Web Mercator.
#include <memory>
#include <string>

#include "FuzzDriver.h"
#include "platform/map/NTEPSG3857.h"
#include "platform/map/NTGeoJSONGeometryReader.h"

namespace {

std::vector<std::uint8_t> bytesOf(const std::string& text) { return {text.begin(), text.end()}; }

}  // namespace

std::vector<std::vector<std::uint8_t>> fuzzSeedInputs() {
    // Each geometry type the reader knows once, with two- and three-number positions.
    const char* geometries[] = {
        R"({"type": "Point", "coordinates": [-3.56, 40.47]})",
        R"({"type": "LineString", "coordinates": [[-3.56, 40.47, 610], [-3.55, 40.48], [-3.54, 40.46]]})",
        R"({"type": "Polygon", "coordinates": [[[0, 0], [1, 0], [1, 1], [0, 0]], [[0.2, 0.2], [0.4, 0.2], [0.4, 0.4], [0.2, 0.2]]]})",
        R"({"type": "MultiPolygon", "coordinates": [[[[0, 0], [1, 0], [1, 1], [0, 0]]], [[[2, 2], [3, 2], [3, 3], [2, 2]]]]})",
    };
    std::vector<std::vector<std::uint8_t>> seeds;
    for (const char* geometry : geometries) seeds.push_back(bytesOf(geometry));
    return seeds;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string geoJSON(reinterpret_cast<const char*>(data), size);
    platform::NTGeoJSONGeometryReader reader;
    reader.readGeometry(geoJSON);
    reader.setTargetProjection(std::make_shared<platform::NTEPSG3857>());
    reader.readGeometry(geoJSON);
    return 0;
}
