// The cartography archive opens with peers nobody here wrote (the SQLite shell, GDAL's ogrinfo)
// and with the map stand-in's own readers.
#include <array>
#include <cstdio>
#include <memory>
#include <set>
#include <sstream>

#include <gtest/gtest.h>

#include "GeneratedAirports.h"
#include "platform/foundation/ZipArchive.h"
#include "platform/map/NTCartoCSSStyleSet.h"
#include "platform/map/NTMBTilesTileDataSource.h"
#include "platform/map/NTMBVectorTileDecoder.h"
#include "platform/map/RoutingGraph.h"
#include "platform/map/RoutingRules.h"

using nlohmann::json;

namespace {

struct CommandResult {
    int status = -1;
    std::string output;
};

CommandResult run(const std::string& command) {
    CommandResult result;
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return result;
    std::array<char, 4096> buffer{};
    while (std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe)) result.output.append(buffer.data(), n);
    result.status = ::pclose(pipe);
    return result;
}

class SampleCartography : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        const SampleAirport& airport = generatedAirport();
        platform::Error error;
        auto extracted = platform::zip::extractToNewFolder(airport.cartographyFile, airport.folder, &error);
        ASSERT_TRUE(extracted) << error.domain << " " << error.code;
        folder_ = *extracted;
    }
    static std::filesystem::path folder_;
};
std::filesystem::path SampleCartography::folder_;

}  // namespace

TEST_F(SampleCartography, TilesOpenInTheSqliteShellAndDecode) {
    const std::string tiles = (folder_ / "cartography.mbtiles").string();
    const CommandResult listed =
        run("sqlite3 -separator ' ' '" + tiles + "' 'SELECT zoom_level, tile_column, tile_row FROM tiles'");
    ASSERT_EQ(listed.status, 0) << listed.output;
    platform::NTMBTilesTileDataSource source(tiles);
    std::istringstream rows(listed.output);
    std::set<std::string> layers;
    std::set<std::int64_t> levels;
    int count = 0;
    for (int zoom, column, row; rows >> zoom >> column >> row; ++count) {
        const auto bytes = source.loadTile({column, (1 << zoom) - 1 - row, zoom});
        ASSERT_TRUE(bytes) << zoom << "/" << column << "/" << row;
        for (const auto& layer : platform::NTMBVectorTileDecoder::decodeTile(*bytes).layers) {
            layers.insert(layer.name);
            for (const auto& feature : layer.features)
                levels.insert(feature.properties.json().at("level").get<std::int64_t>());
        }
    }
    EXPECT_GT(count, 4);
    EXPECT_EQ(layers, (std::set<std::string>{"outlines", "corridors", "rooms"}));
    for (const auto& building : generatedAirport().buildings)
        for (const auto level : building.levelIds) EXPECT_TRUE(levels.count(level)) << level;
}

TEST_F(SampleCartography, NavigationGraphIsGeoJsonToOgrinfoWithEveryEdgeType) {
    const std::string path = (folder_ / "navigation.geojson").string();
    const json graph = readJson(path);
    const CommandResult info = run("ogrinfo -ro -so -al '" + path + "'");
    ASSERT_EQ(info.status, 0) << info.output;
    EXPECT_NE(info.output.find("Feature Count: " + std::to_string(graph["features"].size())), std::string::npos)
        << info.output;
    std::set<std::string> types;
    for (const json& feature : graph["features"]) types.insert(feature["properties"]["type"].get<std::string>());
    EXPECT_EQ(types,
              (std::set<std::string>{"corridor", "bus", "train", "passport_control", "security_control", "escalator_o",
                                     "escalator_m", "elevator", "ramp", "oneway_opening", "corridor_link",
                                     "elevator_link", "bus_link", "train_link", "control_link"}));
    EXPECT_GT(platform::routing::RoutingGraph::fromGeoJSON(graph).edges().size(), graph["features"].size() - 1);
}

TEST_F(SampleCartography, RoutingConfigurationAndStylesRead) {
    const json config = readJson(folder_ / "config.json");
    const platform::routing::RoutingRules rules{platform::NTVariant(config)};
    EXPECT_TRUE(rules.knowsProfile("trolley"));
    const auto& controls = generatedAirport().controlIds;
    const json link = {{"type", "control_link"}, {"control_id", controls.at(0)}};
    EXPECT_EQ(rules.costOf(link, "").delay, 300);

    std::string cartoCss;
    for (const json& layer : readJson(folder_ / "layers.json")) {
        ASSERT_TRUE(layer.at("id").is_string());
        cartoCss += layer.at("cartocss").get<std::string>() + "\n";
    }
    EXPECT_NO_THROW(platform::NTCartoCSSStyleSet{cartoCss});
}
