/*
 * Checks how a building's settings and floors are read from its configuration files, and how
 * geographic positions are placed on its map. Most tests write config.json, config.txt or
 * floorInfo.txt into a folder, construct a BuildingConfig from it and compare the settings; the
 * two text parsers are also fed directly from string streams. The floors listed in floorInfo.txt
 * decide which floors of the JSON reach the floors table, so a test that expects floors has to
 * write both files before loading. The map transform tests use no files: parameters are set first,
 * then prepared, then points are converted.
 */
#include <cmath>
#include <numbers>
#include <sstream>

#include <gtest/gtest.h>

#include "TestFolder.h"
#include "engine/model/BuildingConfig.h"
#include "engine/model/BuildingConfigFiles.h"
#include "engine/model/MapTransform.h"
#include "engine/model/ModelLoadError.h"

namespace {

// Both members are required and nothing else is. The rail width of 0.2 lies below the 1.0 minimum
// of the text form, so it also shows which of the two readers ran.
const char* kMinimalJson = R"({"orientation": 1.0, "railWidth": 0.2})";

// The files are read while the object is constructed, so they must be in the folder before this
// call. Mode 0 reads them; the tests also use mode 1, which ignores them.
BuildingConfig loadConfig(const TestFolder& folder, std::int32_t mode = 0) {
    return BuildingConfig(folder.path(), {folder.path() + "1/"}, mode);
}

}  // namespace

TEST(BuildingConfigTest, ConfigJsonWinsOverConfigText) {
    TestFolder folder;
    folder.write("config.json", kMinimalJson);
    // If this file were read, it would give scale 3, orientation 2 and rail width 5. The scale
    // staying 0 shows that the two files aren't merged: once config.json exists, the text is
    // ignored, even for members the JSON leaves out.
    folder.write("config.txt", "3\n2\n5\n");
    const BuildingConfig config = loadConfig(folder);
    EXPECT_EQ(config.settings().orientation, 1.0f);
    EXPECT_FLOAT_EQ(config.settings().railWidth, 0.2f);  // no lower bound in the JSON form
    EXPECT_EQ(config.settings().scale, 0.0f);
    EXPECT_EQ(config.settings().folderPath, folder.path() + "/");
}

TEST(BuildingConfigTest, ConfigTextReadsThreeLinesAndBoundsTheRailWidth) {
    // Each line yields the number at its start, so "0.5xyz" gives 0.5 and "abc" gives 0. The rail
    // width is then raised to at least 1: both 0.2 and a missing line read as 0 end as 1.0, while
    // 2.5 stays.
    const struct {
        const char* text;
        float scale;
        float orientation;
        float railWidth;
    } cases[] = {
        {"1.5\n0.3\n0.2\n", 1.5f, 0.3f, 1.0f},
        {"1.5\n0.3\n2.5", 1.5f, 0.3f, 2.5f},
        {"2\n3", 2.0f, 3.0f, 3.0f},    // no final line break: the last value repeats
        {"2\n3\n", 2.0f, 3.0f, 1.0f},  // final line break: the missing line reads as 0
        {"abc\n0.5xyz\n", 0.0f, 0.5f, 1.0f},
    };
    for (const auto& c : cases) {
        std::istringstream in(c.text);
        BuildingSettings settings;
        readConfigText(in, settings);
        EXPECT_EQ(settings.scale, c.scale) << c.text;
        EXPECT_EQ(settings.orientation, c.orientation) << c.text;
        EXPECT_EQ(settings.railWidth, c.railWidth) << c.text;
    }
}

TEST(BuildingConfigTest, ConfigJsonReadsEveryMember) {
    TestFolder folder;
    // Without these two records the floors table would stay empty, whatever the JSON lists.
    folder.write("floorInfo.txt", "1:a\n2:b\n");
    folder.write("config.json", R"({"scale": 2, "orientation": 1.5, "railWidth": 3,
        "dimensions": {"width": 120.5, "height": 60}, "location": {"lat": 43.25, "lng": -2.5},
        "floors": [{"id": 1, "level_height": 0, "scale": 1.5}, {"id": 2, "level_height": 4.5}]})");
    // Takes a copy, because the config is a temporary that is gone at the end of the statement.
    const BuildingSettings settings = loadConfig(folder).settings();
    EXPECT_EQ(settings.scale, 2.0f);
    EXPECT_EQ(settings.width, 120.5f);
    EXPECT_EQ(settings.height, 60.0f);
    EXPECT_EQ(settings.latitude, 43.25f);
    EXPECT_EQ(settings.longitude, -2.5f);
    // The JSON doesn't set this; 4 is the default that also holds when no configuration exists.
    EXPECT_EQ(settings.gridResolution, 4.0f);
    ASSERT_EQ(settings.floorsTable.size(), 2u);
    EXPECT_EQ(settings.floorsTable.at(FloorId{1}).scale, 1.5f);
    EXPECT_EQ(settings.floorsTable.at(FloorId{2}).scale, 0.0f);  // absent scale
    EXPECT_EQ(settings.floorsTable.at(FloorId{2}).levelHeight, 4.5f);
    EXPECT_EQ(settings.floorsTable.at(FloorId{2}).index, FloorIndex{1});
}

TEST(BuildingConfigTest, OptionalMembersKeepTheirDefaultsAndRequiredOnesFail) {
    TestFolder folder;
    folder.write("config.json", kMinimalJson);
    const BuildingSettings settings = loadConfig(folder).settings();
    EXPECT_EQ(settings.width, 0.0f);
    EXPECT_EQ(settings.latitude, 0.0f);
    EXPECT_TRUE(settings.floorsTable.empty());

    // Each text breaks one rule: a required number is missing or is a string, a group that is
    // present lacks a member (a width without a height, a floor without its level height), the id
    // 1e12 doesn't fit 32 bits, or the text isn't JSON. Optional groups may be absent but not
    // incomplete. The errors may be of different types, so any exception passes.
    for (const char* text :
         {R"({"railWidth": 1})", R"({"orientation": 1})", R"({"orientation": "1", "railWidth": 1})",
          R"({"orientation": 1, "railWidth": 1, "dimensions": {"width": 1}})",
          R"({"orientation": 1, "railWidth": 1, "floors": {"a": {"id": 1}}})",
          R"({"orientation": 1, "railWidth": 1, "floors": [{"id": 1}]})",
          R"({"orientation": 1, "railWidth": 1, "floors": [{"id": 1e12, "level_height": 0}]})", "{not json"}) {
        TestFolder broken;
        broken.write("config.json", text);
        EXPECT_ANY_THROW(loadConfig(broken)) << text;
    }
}

TEST(BuildingConfigTest, FloorsTableKeepsExactlyTheListedFloors) {
    // The table holds the floors found in both files. In the first case floor 3 has a height but
    // no folder record, so it is dropped; with an empty floorInfo.txt nothing remains. Negative
    // ids and 0 are ordinary floors.
    const struct {
        const char* floorInfo;
        const char* floors;
        std::vector<std::int32_t> kept;
    } cases[] = {
        {"1:a 2:b",
         R"([{"id": 1, "level_height": 0}, {"id": 2, "level_height": 5}, {"id": 3, "level_height": 9}])",
         {1, 2}},
        // Equal counts but different members: only the listed floor stays.
        {"1:a 2:b", R"([{"id": 1, "level_height": 0}, {"id": 5, "level_height": 5}])", {1}},
        {"", R"([{"id": 1, "level_height": 0}])", {}},
        {"-1:basement 0:ground", R"([{"id": -1, "level_height": -4}, {"id": 0, "level_height": 0}])", {-1, 0}},
        {"1:a", "{}", {}},
    };
    for (const auto& c : cases) {
        TestFolder folder;
        folder.write("floorInfo.txt", c.floorInfo);
        folder.write("config.json", std::string(R"({"orientation": 0, "railWidth": 1, "floors": )") + c.floors + "}");
        const BuildingConfig config = loadConfig(folder);
        std::vector<std::int32_t> kept;
        // Collects the ids in the table's own order, so the comparison also expects them
        // ascending.
        for (const auto& [id, info] : config.settings().floorsTable) {
            kept.push_back(id.value());
        }
        EXPECT_EQ(kept, c.kept) << c.floorInfo << " / " << c.floors;
    }
}

TEST(BuildingConfigTest, LaterFloorWithTheSameIdReplacesTheEarlier) {
    TestFolder folder;
    folder.write("floorInfo.txt", "4:x\n");
    folder.write("config.json", R"({"orientation": 0, "railWidth": 1,
        "floors": [{"id": 4, "level_height": 1}, {"id": 4, "level_height": 2}]})");
    const FloorInfo info = loadConfig(folder).settings().floorsTable.at(FloorId{4});
    EXPECT_EQ(info.levelHeight, 2.0f);
    // The index is the position in the JSON array, counted from 0, and not the position in the
    // table: the second entry replaces the first and brings index 1, although just one floor is
    // left.
    EXPECT_EQ(info.index, FloorIndex{1});
}

TEST(BuildingConfigTest, FloorInfoRecordsMapIdsToFolders) {
    // A record is an id, one separator character and a folder name, with blanks skipped before
    // each. In "12 floorA" the blank is skipped and the f is taken as the separator, which leaves
    // "loorA". For a repeated id the last folder stays. 99999999999 doesn't fit 32 bits, so
    // reading fails at the first record and the result is empty.
    const struct {
        const char* text;
        std::map<std::int32_t, std::string> folders;
    } cases[] = {
        {"12:floorA", {{12, "M/floorA"}}},
        {"12 floorA", {{12, "M/loorA"}}},  // any character separates
        {"  3 : c\n\n-2:b", {{3, "M/c"}, {-2, "M/b"}}},
        {"1:a\n1:b", {{1, "M/b"}}},
        {"1:a\n2:", {{1, "M/a"}}},        // an incomplete record is dropped
        {"1:a\nx:b\n3:c", {{1, "M/a"}}},  // reading stops at the first bad record
        {"99999999999:a", {}},
    };
    for (const auto& c : cases) {
        std::istringstream in(c.text);
        std::map<std::int32_t, std::string> folders;
        for (const auto& [id, folder] : readFloorInfo(in, "M/")) {
            folders[id.value()] = folder;
        }
        EXPECT_EQ(folders, c.folders) << c.text;
    }
}

TEST(BuildingConfigTest, ListsFloorIdsAscendingAndIgnoresFilesInOtherModes) {
    TestFolder folder;
    // Written out of order, so that ascending ids can't simply come from the order of the file.
    folder.write("floorInfo.txt", "3:c\n1:a\n2:b\n");
    folder.write("config.json", kMinimalJson);
    const BuildingConfig config = loadConfig(folder);
    const std::vector<FloorId> ascending{FloorId{1}, FloorId{2}, FloorId{3}};
    EXPECT_EQ(config.listedFloorIds(), ascending);
    EXPECT_EQ(config.settings().floorIds, ascending);
    // The folder name is joined to the path exactly as it was passed in, whereas `folderPath` gets
    // a "/" added.
    EXPECT_EQ(config.floorFolders().at(FloorId{3}), folder.path() + "c");

    const BuildingConfig beacons = loadConfig(folder, 1);
    EXPECT_TRUE(beacons.listedFloorIds().empty());
    EXPECT_TRUE(beacons.settings().folderPath.empty());
    EXPECT_EQ(beacons.settings().orientation, 0.0f);
    EXPECT_EQ(beacons.mode(), 1);
}

TEST(BuildingConfigTest, MissingConfigurationKeepsDefaults) {
    TestFolder folder;
    const BuildingConfig config = loadConfig(folder);
    EXPECT_EQ(config.settings().gridResolution, 4.0f);
    // The minimum of 1 belongs to reading config.txt, so without that file the rail width keeps
    // its default of 0.
    EXPECT_EQ(config.settings().railWidth, 0.0f);
}

TEST(FloorsTableTest, LooksUpByIdAndByIndex) {
    // Ids and indices run in opposite directions: floor 1 has index 1 and floor 3 has index 0. A
    // lookup that mistook table order for the index would return the wrong floor.
    const FloorsTable table = {{FloorId{1}, {0.0f, 1.0f, FloorIndex{1}, FloorId{1}}},
                               {FloorId{3}, {5.0f, 1.0f, FloorIndex{0}, FloorId{3}}}};
    EXPECT_EQ(floorInfoById(table, FloorId{3})->index, FloorIndex{0});
    EXPECT_FALSE(floorInfoById(table, FloorId{2}).has_value());
    EXPECT_EQ(floorInfoByIndex(table, FloorIndex{1})->id, FloorId{1});
    // 256 cut to 8 bits would be 0 and find floor 3, so the full index has to be compared.
    EXPECT_FALSE(floorInfoByIndex(table, FloorIndex{256}).has_value());
    // An empty table answers any lookup with a default entry, index 0 and id 0, instead of
    // nothing. A value therefore proves a match only when the table has floors.
    const auto fromEmpty = floorInfoById({}, FloorId{7});
    ASSERT_TRUE(fromEmpty.has_value());
    EXPECT_EQ(fromEmpty->index, FloorIndex{0});
    EXPECT_EQ(fromEmpty->id, FloorId{0});
    EXPECT_EQ(floorInfoByIndex({}, FloorIndex{4})->id, FloorId{0});
}

TEST(MapTransformTest, CentreAndNorthEdgeOfAnUnrotatedBuilding) {
    MapTransform transform;
    const float height = 60.0f;
    // The rotation is the orientation minus π/2, so an orientation of π/2 leaves the building
    // unrotated.
    transform.setParameters(43.3f, -2.9f, 120.0f, height, static_cast<float>(std::numbers::pi / 2));
    EXPECT_NEAR(transform.parameters().rotation(), 0.0f, 1e-7f);
    transform.prepare();
    const MapPoint centre = transform.toMap(43.3f, -2.9f);
    const double h = (height / 2.0) / transform.metresPerDegreeLatitude();
    // With h near 0.00027 the factor 1 / cos(h) adds about 0.000002 to 60. That is more than the
    // tolerance, so a plain 60.0 would fail here.
    EXPECT_NEAR(centre.x, 60.0 / std::cos(h), 1e-6);
    EXPECT_NEAR(height - centre.y, 30.0, 1e-6);
    // Starts from the float values given to `setParameters`. 43.3f can differ from 43.3 by almost
    // 2e-6 degrees, roughly 0.2 m on the ground and far beyond the tolerance. The result also
    // shows that y grows northwards, reaching the full height at the north edge.
    const MapPoint north = transform.toMap(static_cast<double>(43.3f) + h, static_cast<double>(-2.9f));
    EXPECT_NEAR(height - north.y, 0.0, 1e-6);
}

TEST(MapTransformTest, RotatesAboutTheCentreAndReducesLargeRotations) {
    MapTransform transform;
    // An orientation of π gives a rotation of π/2, the quarter turn checked below: 10 m east of
    // the centre ends as 10 m in y with x unchanged.
    transform.setParameters(10.0f, 20.0f, 100.0f, 50.0f,
                            static_cast<float>(std::numbers::pi / 2 + std::numbers::pi / 2));
    transform.prepare();
    // A point east of the centre turns a quarter counter-clockwise: it ends north of it.
    const double eastDegrees = 10.0 / transform.metresPerDegreeLongitude();
    const MapPoint turned = transform.toMap(10.0f, 20.0 + eastDegrees);
    EXPECT_NEAR(turned.x, transform.centreOffsetX(), 1e-3);
    EXPECT_NEAR(turned.y, transform.centreOffsetY() + 10.0, 1e-3);

    // 9 - π/2 is about 7.429, more than a full turn, so 6.283 is taken off and about 1.146
    // remains. Only the parameters are read afterwards, so `prepare` isn't needed.
    transform.setParameters(0, 0, 1, 1, 9.0f);
    EXPECT_NEAR(transform.parameters().rotation(),
                std::fmod(9.0f - static_cast<float>(std::numbers::pi / 2), 6.2831855f), 1e-6);
    EXPECT_LT(transform.parameters().rotation(), 6.2831855f);
}
