// The cartography archive opens with peers nobody here wrote (the SQLite shell, GDAL's ogrinfo)
// and with the map stand-in's own readers.
#include <array>
#include <cstdio>
#include <map>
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

// Checks the unpacked cartography archive from outside and from inside. The suite unpacks the
// generated airport's archive once and keeps the folder in a static that the tests only read, so
// their order does not matter. The tile test and the first navigation test put a file through a
// command-line tool with run(), require status 0, and then load the same file with the platform's
// own reader. The other two check the graph's buildings and heights, the routing rules and the
// styles without a tool.
struct CommandResult {
    int status = -1;
    std::string output;
};

// Runs the command through the shell with its error text folded into the output, so a failed
// assertion can print the tool's own message. If the pipe cannot be opened, status stays -1, which
// the callers' check for 0 refuses just like a failing tool.
CommandResult run(const std::string& command) {
    CommandResult result;
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return result;
    std::array<char, 4096> buffer{};
    while (std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe)) result.output.append(buffer.data(), n);
    // The output is read to its end first, since closing the pipe earlier could cut the tool off
    // while it writes. The result is a wait status, and 0 means a normal exit with code 0.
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
    // The single blank as separator lets the three columns be read back with >> below.
    const CommandResult listed =
        run("sqlite3 -separator ' ' '" + tiles + "' 'SELECT zoom_level, tile_column, tile_row FROM tiles'");
    ASSERT_EQ(listed.status, 0) << listed.output;
    platform::NTMBTilesTileDataSource source(tiles);
    std::istringstream rows(listed.output);
    std::set<std::string> layers;
    std::set<std::int64_t> levels;
    int count = 0;
    for (int zoom, column, row; rows >> zoom >> column >> row; ++count) {
        // MBTiles counts rows from the south and the tile address here from the north, so the row
        // is mirrored: at zoom 3, row 2 becomes 8 - 1 - 2 = 5.
        const auto bytes = source.loadTile({column, (1 << zoom) - 1 - row, zoom});
        ASSERT_TRUE(bytes) << zoom << "/" << column << "/" << row;
        for (const auto& layer : platform::NTMBVectorTileDecoder::decodeTile(*bytes).layers) {
            layers.insert(layer.name);
            // at() throws for a feature without a level, so a missing level fails the test instead
            // of being passed over.
            for (const auto& feature : layer.features)
                levels.insert(feature.properties.json().at("level").get<std::int64_t>());
        }
    }
    EXPECT_GT(count, 4);
    EXPECT_EQ(layers, (std::set<std::string>{"outlines", "corridors", "rooms"}));
    // One direction only: a generated level absent from the tiles fails, while an additional level
    // in the tiles would pass.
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
    // Asks for at least as many edges as features: with 40 features, 40 edges pass and 39 fail.
    // With no features the unsigned subtraction wraps to the largest value and the check fails.
    EXPECT_GT(platform::routing::RoutingGraph::fromGeoJSON(graph).edges().size(), graph["features"].size() - 1);
}

// Each edge inside a building names it by decimal id and lies on its levels (level id x 5), except
// that the car park's ramp ends on the first terminal's arrivals; the bus and the train run outdoors
// between two buildings' levels and name none.
TEST_F(SampleCartography, NavigationGraphEdgesNameTheirBuildingAndStandAtItsLevelIds) {
    const json graph = readJson(folder_ / "navigation.geojson");
    std::map<std::string, std::set<double>> heightsOf;
    // Keyed by decimal text because building_id is text. Level 101 gives the height 505, a whole
    // number a double holds exactly, so the lookups by equality below are sound.
    for (const auto& building : generatedAirport().buildings)
        for (const auto level : building.levelIds)
            heightsOf[std::to_string(building.id)].insert(static_cast<double>(level) * 5);
    const auto& buildings = generatedAirport().buildings;
    const double t1Arrivals = static_cast<double>(buildings.at(0).levelIds.front()) * 5;
    const double t2Arrivals = static_cast<double>(buildings.at(1).levelIds.front()) * 5;
    const double parked = static_cast<double>(buildings.at(2).levelIds.front()) * 5;
    std::set<std::string> named;
    // Keyed by type, so a second bus or train feature would replace the first. The pair keeps the
    // line's direction: first point, then last.
    std::map<std::string, std::pair<double, double>> rides;
    for (const json& feature : graph["features"]) {
        const json& properties = feature["properties"];
        const std::string type = properties["type"];
        const json& line = feature["geometry"]["coordinates"];
        SCOPED_TRACE(properties.dump());
        if (type == "bus" || type == "train") {
            EXPECT_FALSE(properties.contains("building_id"));
            rides[type] = {line.front()[2].get<double>(), line.back()[2].get<double>()};
            continue;
        }
        ASSERT_TRUE(properties.contains("building_id"));
        const std::string building = properties["building_id"];
        named.insert(building);
        EXPECT_TRUE(heightsOf.at(building).count(line.front()[2].get<double>())) << line.front()[2];
        const double end = line.back()[2].get<double>();
        EXPECT_TRUE(heightsOf.at(building).count(end) || (type == "ramp" && end == t1Arrivals)) << end;
    }
    // The lookup by at() above throws for an unknown id, so the names gathered are all known ones
    // and equal sizes mean that no building was left out.
    EXPECT_EQ(named.size(), heightsOf.size()) << "every building has its edges";
    EXPECT_EQ(rides["bus"], std::pair(t1Arrivals, t2Arrivals));
    EXPECT_EQ(rides["train"], std::pair(t2Arrivals, parked));
}

TEST_F(SampleCartography, RoutingConfigurationAndStylesRead) {
    const json config = readJson(folder_ / "config.json");
    const platform::routing::RoutingRules rules{platform::NTVariant(config)};
    EXPECT_TRUE(rules.knowsProfile("trolley"));
    const auto& controls = generatedAirport().controlIds;
    const json link = {{"type", "control_link"}, {"control_id", controls.at(0)}};
    EXPECT_EQ(rules.costOf(link, "").delay, 300);

    // The layers' sheets are parsed as one. The newline keeps the last line of one sheet from
    // running into the first of the next.
    std::string cartoCss;
    for (const json& layer : readJson(folder_ / "layers.json")) {
        ASSERT_TRUE(layer.at("id").is_string());
        cartoCss += layer.at("cartocss").get<std::string>() + "\n";
    }
    EXPECT_NO_THROW(platform::NTCartoCSSStyleSet{cartoCss});
}
