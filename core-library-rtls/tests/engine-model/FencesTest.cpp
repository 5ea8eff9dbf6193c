/*
 * Checks how fences are read from JSON, selected by their flags, merged, moved into building
 * coordinates and asked for weight factors. A JSON list goes through readFences into a FenceSet,
 * whose radio flag and per-fence metadata steer the selections and FenceWeightFactors. Some tests
 * fill the set by hand with plain x and y values, so geometry is tested without the coordinate
 * transform, and they then have to set the radio flag themselves. The weight factor lookup is
 * finally compared with a simple backward scan over the fences.
 */
#include <cmath>
#include <numbers>

#include <gtest/gtest.h>

#include "TestFolder.h"
#include "engine/model/BuildingModel.h"
#include "engine/model/FenceSet.h"
#include "engine/model/FenceWeightFactors.h"
#include "engine/model/ModelFilesLoader.h"

using nlohmann::json;

namespace {

// A minimal valid fence: a triangle of latitude and longitude pairs on one floor. Tests that need
// a broken fence start from it and spoil a single part.
json fenceWith(const json& metadata, std::int32_t floor = 1) {
    return {{"trainer_metadata", metadata},
            {"geometric", {{43.0, -2.0}, {43.001, -2.0}, {43.001, -2.001}}},
            {"floor_id", floor}};
}

// The corners run round the square in order, because neighbouring points form the edges. Only x
// and y are filled, which is all that containment uses.
Fence square(double west, double south, double east, double north) {
    Fence fence;
    fence.points = {{west, south, 0, 0}, {east, south, 0, 0}, {east, north, 0, 0}, {west, north, 0, 0}};
    return fence;
}

}  // namespace

// Only the strings "true" and "false" set a flag; the boolean true and the string "maybe" leave it
// Unset. The last column tells whether the fence counts as radio metadata: a recognised radio flag
// or a weight factor does, passable alone does not.
TEST(FencesTest, FlagsAreTriStateAndOnlyStringsCount) {
    const struct {
        json metadata;
        TriState passable;
        TriState wifi;
        bool radioMetadata;
    } cases[] = {
        {json::object(), TriState::Unset, TriState::Unset, false},
        {{{"passable", true}}, TriState::Unset, TriState::Unset, false},
        {{{"passable", "true"}}, TriState::Yes, TriState::Unset, false},
        {{{"passable", "false"}}, TriState::No, TriState::Unset, false},
        {{{"use_rf_wifi", "maybe"}}, TriState::Unset, TriState::Unset, false},
        {{{"use_rf_wifi", "false"}}, TriState::Unset, TriState::No, true},
        {{{"weight_factor", 0.5}}, TriState::Unset, TriState::Unset, true},
    };
    for (const auto& c : cases) {
        FenceSet set;
        readFences(set, json::array({fenceWith(c.metadata)}));
        ASSERT_EQ(set.fences.size(), 1u) << c.metadata;
        EXPECT_EQ(set.fences[0].metadata.passable, c.passable) << c.metadata;
        EXPECT_EQ(set.fences[0].metadata.useRfWifi, c.wifi) << c.metadata;
        EXPECT_EQ(set.hasRadioMetadata, c.radioMetadata) << c.metadata;
        // The selection has to agree with the flag on the set, so a single fence gives a count of
        // one or zero.
        EXPECT_EQ(fencesWithRadioMetadata(set).size(), c.radioMetadata ? 1u : 0u) << c.metadata;
    }
}

TEST(FencesTest, ReadsGeometryFloorAndWeight) {
    FenceSet set;
    json fence = fenceWith({{"weight_factor", 2}}, 3);
    // This replaces the 3 given above. The fraction is cut off, not rounded, so 7.9 becomes floor
    // 7.
    fence["floor_id"] = 7.9;
    readFences(set, json::array({fence}));
    const Fence& read = set.fences.at(0);
    EXPECT_EQ(read.floorId, FloorId{7});
    ASSERT_EQ(read.points.size(), 3u);
    // Exact equality holds because coordinates stay in double; 43.001 would change if it passed
    // through a float.
    EXPECT_EQ(read.points[1].latitude, 43.001);
    EXPECT_EQ(read.points[2].longitude, -2.001);
    EXPECT_TRUE(hasWeightFactor(read.metadata));
    EXPECT_EQ(weightFactorOf(read.metadata), 2.0f);
}

TEST(FencesTest, NonListRootsAndBrokenFences) {
    FenceSet set;
    // Null and an empty object count as no fences, while a number or an object with content is an
    // error.
    readFences(set, nullptr);
    readFences(set, json::object());
    EXPECT_TRUE(set.fences.empty());
    EXPECT_ANY_THROW(readFences(set, 5));
    EXPECT_ANY_THROW(readFences(set, json{{"a", 1}}));

    json withoutGeometry = fenceWith({});
    withoutGeometry.erase("geometric");
    json shortVertex = fenceWith({});
    shortVertex["geometric"] = {{43.0}};
    json bigFloor = fenceWith({});
    // 3e9 is above 2147483647, the largest 32-bit floor number, and has to be refused instead of
    // wrapping round.
    bigFloor["floor_id"] = 3e9;
    for (const json& broken : {withoutGeometry, shortVertex, bigFloor, json("fence")}) {
        FenceSet one;
        // The broken entry stands between two good ones. A count of one shows that fences are
        // added as they are read and that nothing after the fault is reached.
        EXPECT_ANY_THROW(readFences(one, json::array({fenceWith({}), broken, fenceWith({})})));
        EXPECT_EQ(one.fences.size(), 1u) << broken;  // the fence before the fault stays
    }
}

TEST(FencesTest, SelectionsKeepMatchingFencesInOrder) {
    FenceSet set;
    // The floor numbers 1 to 4 serve as labels, so each selection can be checked as a short list
    // of numbers that also shows the order.
    readFences(set, json::array({
                        fenceWith({{"passable", "true"}, {"use_gps", "true"}}, 1),
                        fenceWith({{"passable", "false"}, {"use_gps", "true"}}, 2),
                        fenceWith({{"use_rf_wifi", "true"}, {"use_rf_ble", "false"}}, 3),
                        fenceWith({{"use_rf_wifi", "false"}, {"use_rf_ble", "true"}}, 4),
                    }));
    const auto floorsOf = [](const std::vector<Fence>& fences) {
        std::vector<std::int32_t> floors;
        for (const Fence& fence : fences) {
            floors.push_back(fence.floorId.value());
        }
        return floors;
    };
    // Floor 2 also asks for GPS but is dropped because it is stated not passable.
    EXPECT_EQ(floorsOf(gpsFences(set)), (std::vector<std::int32_t>{1}));
    EXPECT_EQ(floorsOf(wifiFences(set)), (std::vector<std::int32_t>{3}));
    // A "no" selection needs a stated "false". Floors 1 and 2 say nothing about radio and so
    // appear in neither the Wi-Fi nor the BLE lists.
    EXPECT_EQ(floorsOf(noWifiFences(set)), (std::vector<std::int32_t>{4}));
    EXPECT_EQ(floorsOf(bleFences(set)), (std::vector<std::int32_t>{4}));
    EXPECT_EQ(floorsOf(noBleFences(set)), (std::vector<std::int32_t>{3}));
    EXPECT_EQ(floorsOf(fencesWithRadioMetadata(set)), (std::vector<std::int32_t>{3, 4}));
}

TEST(FencesTest, MergeLetsTheLastStatedValueWin) {
    TrainerMetadata merged;
    TrainerMetadata closed;
    closed.passable = TriState::No;
    TrainerMetadata weighted;
    // A state of 0 goes with a stated factor, as the hasWeightFactor check below confirms.
    weighted.weightFactorState = 0;
    weighted.weightFactor = 0.5f;
    TrainerMetadata open;
    open.passable = TriState::Yes;

    mergeTrainerMetadata(merged, closed);
    // The weighted metadata leaves passable Unset, and an Unset value must not erase the No merged
    // before it.
    mergeTrainerMetadata(merged, weighted);
    EXPECT_EQ(merged.passable, TriState::No);
    EXPECT_TRUE(hasWeightFactor(merged));
    EXPECT_EQ(weightFactorOf(merged), 0.5f);
    mergeTrainerMetadata(merged, open);
    EXPECT_EQ(merged.passable, TriState::Yes);
    EXPECT_EQ(merged.useGps, TriState::Unset);
}

TEST(FencesTest, PolygonContainment) {
    const Fence fence = square(0, 0, 10, 10);
    EXPECT_TRUE(fenceContains(fence, 5, 5));
    EXPECT_FALSE(fenceContains(fence, 11, 5));
    EXPECT_FALSE(fenceContains(fence, 5, -1));
    // A fence without points contains nothing, not even the origin.
    EXPECT_FALSE(fenceContains(Fence{}, 0, 0));
}

TEST(FencesTest, WeightFactorIsTheLastStatedOneOnTheParticlesFloor) {
    // Every fence gets a radio flag, so those without a stated factor still carry radio metadata.
    // When stated is false the factor argument is dropped, which is why the 9 below never shows up
    // in a result.
    const auto fenceOn = [](std::int32_t floor, Fence fence, float factor, bool stated) {
        fence.floorId = FloorId{floor};
        fence.metadata.useRfBle = TriState::Yes;
        if (stated) {
            fence.metadata.weightFactorState = 0;
            fence.metadata.weightFactor = factor;
        }
        return fence;
    };
    FenceSet set;
    // readFences would set this flag, but the fences are put in by hand here. Without it every
    // factor is 1, as the last check of this test shows.
    set.hasRadioMetadata = true;
    set.fences = {fenceOn(7, square(0, 0, 10, 10), 2.0f, true), fenceOn(7, square(5, 5, 20, 20), 3.0f, true),
                  fenceOn(7, square(0, 0, 20, 20), 9.0f, false), fenceOn(8, square(0, 0, 20, 20), 4.0f, true)};
    // A FloorIndex is a position in this list, not a floor number: index 0 means floor 7, and
    // index 3 is past the end.
    const std::vector<FloorId> floorIds{FloorId{7}, FloorId{8}, FloorId{9}};
    const FenceWeightFactors factors(set, floorIds);

    EXPECT_EQ(factors.at(FloorIndex{0}, 2, 2), 2.0f);
    // The point (7, 7) lies in the first three squares. The third is the latest but states no
    // factor, so the second one decides and gives 3.
    EXPECT_EQ(factors.at(FloorIndex{0}, 7, 7), 3.0f) << "both contain it: the later fence wins";
    EXPECT_EQ(factors.at(FloorIndex{0}, 15, 15), 3.0f);
    EXPECT_EQ(factors.at(FloorIndex{0}, 30, 30), 1.0f) << "outside every fence";
    EXPECT_EQ(factors.at(FloorIndex{1}, 2, 2), 4.0f);
    EXPECT_EQ(factors.at(FloorIndex{2}, 2, 2), 1.0f) << "a floor without fences";
    EXPECT_EQ(factors.at(FloorIndex{3}, 2, 2), 1.0f) << "a floor index past the list";

    set.hasRadioMetadata = false;
    EXPECT_EQ(FenceWeightFactors(set, floorIds).at(FloorIndex{0}, 2, 2), 1.0f);
}

TEST(FencesTest, VertexAtTheCentreOfAnUnrotatedBuildingLandsMidway) {
    FenceSet set;
    readFences(set,
               json::array({{{"trainer_metadata", json::object()}, {"geometric", {{43.3, -2.9}}}, {"floor_id", 1}}}));
    BuildingSettings settings;
    settings.latitude = 43.3f;
    settings.longitude = -2.9f;
    settings.width = 120.0f;
    settings.height = 60.0f;
    settings.orientation = static_cast<float>(std::numbers::pi / 2);
    // The settings hold floats, and 43.3f differs from the double 43.3 by about 8 cm on the
    // ground. Copying the float values back puts the vertex exactly on the centre, so it should
    // land at half of 120 m and half of 60 m.
    set.fences[0].points[0].latitude = settings.latitude;
    set.fences[0].points[0].longitude = settings.longitude;
    transformFences(set, settings);
    EXPECT_NEAR(set.fences[0].points[0].x, 60.0, 0.01);
    EXPECT_NEAR(set.fences[0].points[0].y, 30.0, 1e-5);
}

TEST(FencesTest, LoaderKeepsFencesBeforeAMalformedOne) {
    TestFolder folder;
    json fences = json::array();
    for (int i = 0; i < 300; ++i) {
        fences.push_back(fenceWith({{"passable", "true"}}, i));
    }
    // The latitude of the second vertex in the third fence becomes text, so only the two fences
    // before it can be kept.
    fences[2]["geometric"][1][0] = "north";
    folder.write("fences.json", fences.dump());
    BuildingModel model(BuildingConfig(folder.path(), {}, 0));
    // Unlike readFences, which throws on a broken fence, the file loader returns normally and
    // leaves what was read so far in the model.
    loadFencesFile(model);
    EXPECT_EQ(model.fenceSet.fences.size(), 2u);

    // With the fault repaired the same list loads in full, which shows that the short count came
    // from that one fence.
    fences[2] = fenceWith({});
    folder.write("fences.json", fences.dump());
    BuildingModel full(BuildingConfig(folder.path(), {}, 0));
    loadFencesFile(full);
    EXPECT_EQ(full.fenceSet.fences.size(), 300u);

    folder.write("fences.json", "[{");
    BuildingModel broken(BuildingConfig(folder.path(), {}, 0));
    EXPECT_NO_THROW(loadFencesFile(broken));
    EXPECT_TRUE(broken.fenceSet.fences.empty());
}

TEST(FencesTest, WeightFactorGridAnswersAsAScanOfEveryFence) {
    // Overlapping, rotated and concave fences, some stating no factor; points near their edges
    // and vertices, on them, and far away must all get the factor of the first fence (last in
    // file order) that contains them, as a plain scan finds it.
    const auto polygon = [](std::int32_t floor, std::vector<std::pair<double, double>> corners, float factor) {
        Fence fence;
        fence.floorId = FloorId{floor};
        fence.metadata.useRfBle = TriState::Yes;
        // A factor of 0 stands for a fence that states none, so its metadata stays without a
        // weight.
        if (factor > 0.0f) {
            fence.metadata.weightFactorState = 0;
            fence.metadata.weightFactor = factor;
        }
        for (const auto& [x, y] : corners) fence.points.push_back({x, y, 0, 0});
        return fence;
    };
    // The corners lie at distance half from the centre, a quarter turn apart, so half is half of
    // the diagonal and not half of a side.
    const auto rotated = [](double cx, double cy, double half, double angle) {
        std::vector<std::pair<double, double>> corners;
        for (int k = 0; k < 4; ++k) {
            const double a = angle + k * std::numbers::pi / 2;
            corners.emplace_back(cx + half * std::cos(a), cy + half * std::sin(a));
        }
        return corners;
    };
    FenceSet set;
    set.hasRadioMetadata = true;
    set.fences = {
        polygon(1, {{0, 0}, {40, 0}, {40, 30}, {0, 30}}, 1.5f),
        polygon(1, rotated(20, 15, 9.3, 0.3), 2.5f),
        polygon(1, {{5, 5}, {25, 5}, {25, 10}, {10, 10}, {10, 25}, {5, 25}}, 0.5f),
        polygon(1, rotated(30, 20, 6.1, 1.1), 0.0f),
        polygon(1, {{33.25, 2.5}, {39.75, 2.5}, {36.5, 12.75}}, 3.0f),
        polygon(2, {{100.5, 200.5}, {350.25, 210}, {300, 480}}, 4.0f),
    };
    const std::vector<FloorId> floorIds{FloorId{1}, FloorId{2}};
    const FenceWeightFactors factors(set, floorIds);

    const auto scanned = [&](FloorIndex floorIndex, double x, double y) {
        // Going from the last fence to the first makes the first hit the latest one in file order.
        // Fences without a factor are passed over, so one beneath them can still answer.
        for (auto fence = set.fences.rbegin(); fence != set.fences.rend(); ++fence) {
            if (fence->floorId == floorIds[floorIndex.value()] && hasWeightFactor(fence->metadata) &&
                fenceContains(*fence, x, y)) {
                return weightFactorOf(fence->metadata);
            }
        }
        return 1.0f;
    };
    std::vector<std::pair<double, double>> points;
    // The sweep reaches at least 3 units beyond the 40 by 30 rectangle on each side, so points
    // outside every fence are covered too. The second sweep does the same for the large triangle
    // on the other floor.
    for (double x = -3.0; x <= 45.0; x += 0.173) {
        for (double y = -3.0; y <= 35.0; y += 0.131) points.emplace_back(x, y);
    }
    for (double x = 90.0; x <= 360.0; x += 1.37) {
        for (double y = 190.0; y <= 490.0; y += 1.91) points.emplace_back(x, y);
    }
    for (const Fence& fence : set.fences) {
        // The index j trails i and starts at the last point, so the closing edge from the last
        // vertex to the first is included.
        for (std::size_t i = 0, j = fence.points.size() - 1; i < fence.points.size(); j = i++) {
            const FencePoint& a = fence.points[i];
            const FencePoint& b = fence.points[j];
            for (double t : {0.0, 1e-12, 0.25, 0.5, 0.999}) {
                // The offset is added to x and taken from y, which moves the point off the edge to
                // one side or the other, by as little as 1e-9. The value t = 0 is the vertex
                // itself.
                for (double offset : {0.0, 1e-9, -1e-9, 0.004, -0.004}) {
                    points.emplace_back(a.x + t * (b.x - a.x) + offset, a.y + t * (b.y - a.y) - offset);
                }
            }
        }
    }
    std::size_t mismatches = 0;
    for (const FloorIndex floorIndex : {FloorIndex{0}, FloorIndex{1}}) {
        for (const auto& [x, y] : points) {
            // Both sides return a stored factor or 1, so exact comparison is right. Counting the
            // mismatches keeps a failure to a single message.
            if (factors.at(floorIndex, x, y) != scanned(floorIndex, x, y)) ++mismatches;
        }
    }
    EXPECT_EQ(mismatches, 0u) << "of " << 2 * points.size() << " points";
    // A coordinate that is not a number lies in no fence and must get the neutral factor.
    EXPECT_EQ(factors.at(FloorIndex{0}, std::nan(""), 5.0), 1.0f);
    EXPECT_EQ(factors.at(FloorIndex{0}, 20.0, 15.0), 2.5f) << "inside the rotated square, over the large one";
}
