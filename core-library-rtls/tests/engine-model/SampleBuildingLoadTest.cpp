/*
 * Generates a sample building on disk, loads it once through assembleBuildingModel and compares
 * the model with the description the generator kept. The tests share the sample and the model
 * through static pointers, so they must not change what others read. Floor positions run from 0 to
 * 2 in the grids, radio maps and votes, while floor ids run from 1 to 3, and building_->floorIds
 * links the two. The last tests look at the generated files themselves instead of the model.
 */
#include <cmath>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "FloorPlan.h"
#include "TemporarySampleBuilding.h"
#include "engine/model/BuildingModelAssembly.h"
#include "engine/evidence/SignalLevel.h"

using nlohmann::json;

namespace {

// One generated small building, loaded once for the whole suite.
class SampleBuildingLoadTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The order matters: building_ points into the sample, and the model is loaded from the
        // files that the sample wrote.
        sample_ = new TemporarySampleBuilding();
        building_ = &sample_->building();
        // release() hands ownership to the static pointer, which TearDownTestSuite deletes.
        model_ = assembleBuildingModel(BuildingConfig(building_->modelPath, building_->floorPaths, 0)).release();
    }
    static void TearDownTestSuite() {
        // building_ is not deleted, since it belongs to the sample and ends with it.
        delete model_;
        delete sample_;
    }

    static TemporarySampleBuilding* sample_;
    static const SampleBuilding* building_;
    static BuildingModel* model_;
};

TemporarySampleBuilding* SampleBuildingLoadTest::sample_ = nullptr;
const SampleBuilding* SampleBuildingLoadTest::building_ = nullptr;
BuildingModel* SampleBuildingLoadTest::model_ = nullptr;

// Binary mode keeps the bytes as they are on disk, so forests and maps can be compared as well as
// text.
std::string contentsOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

TEST_F(SampleBuildingLoadTest, FloorsAndGridsMatchThePlan) {
    const BuildingModel& model = *model_;
    EXPECT_EQ(model.floorMapCount, 3u);
    EXPECT_EQ(model.settings().floorIds, building_->floorIds);
    EXPECT_EQ(building_->floorIds, (std::vector{FloorId{1}, FloorId{2}, FloorId{3}}));
    EXPECT_FLOAT_EQ(model.gridResolution, 4.0f);
    EXPECT_FLOAT_EQ(model.floorMapSet.mapWidth(), building_->width);
    EXPECT_FLOAT_EQ(model.floorMapSet.mapHeight(), building_->height);
    EXPECT_EQ(model.settings().width, building_->width);  // fences and grids share one frame
    EXPECT_EQ(model.settings().height, building_->height);

    // Drawn again from the dimensions alone, so the comparison covers both writing and reading of
    // the grids.
    const FloorPlan plan(building_->width, building_->height, building_->cellSize);
    for (std::uint32_t floor = 0; floor < 3; ++floor) {
        EXPECT_EQ(model.rawFloorGrids[floor], plan.rasterise(floor)) << floor;
        const FloorInfo info = model.settings().floorsTable.at(building_->floorIds[floor]);
        // The position in floorIds is the index of the floor's grid.
        EXPECT_EQ(info.index, FloorIndex{floor});
        EXPECT_EQ(info.levelHeight, building_->levelHeights[floor]);
    }
    EXPECT_EQ(model.settings().floorsTable.at(FloorId{1}).levelHeight, 0.0f);  // lowest floor at height 0
    // A point in the corridor is passable; one inside the outer wall is not.
    EXPECT_FALSE(isNoPose(
        model.floorMapSet.snapToPassable(model.floorMapSet.floors()[1], {FloorIndex{1}, 60.0f, 30.0f, 0, 0.5f}, 0.1f)));
    EXPECT_TRUE(isNoPose(
        model.floorMapSet.snapToPassable(model.floorMapSet.floors()[1], {FloorIndex{1}, 0.1f, 30.0f, 0, 0.5f}, 0.1f)));
    // A lower bound: at 4 cells per metre, 400 x 200 cells are 100 x 50 m on each of three floors.
    EXPECT_GT(model.floorMapSet.countPassableCells(), 3u * 400u * 200u);
}

TEST_F(SampleBuildingLoadTest, RadioMapsHoldEveryTransmitter) {
    const BuildingModel& model = *model_;
    EXPECT_TRUE(model.hasBleRadioModel);
    EXPECT_TRUE(model.hasWifiRadioModel);
    EXPECT_EQ(model.bleRadioModel.floorCount, 3u);
    EXPECT_EQ(model.bleRadioModel.rows, building_->radioRows);
    EXPECT_EQ(model.bleRadioModel.columns, building_->radioColumns);
    EXPECT_EQ(model.bleRadioModel.cellsPerMetre, 1.0f);
    EXPECT_EQ(model.bleSimilarities.size(), 3u);
    EXPECT_EQ(model.wifiSimilarities.size(), 3u);
    // Fixes the count, so the loop below cannot pass by running over an empty list.
    EXPECT_EQ(building_->beacons.size(), 42u);
    for (const SampleTransmitter& beacon : building_->beacons) {
        const auto& grids = model.bleRadioModel.floorMaps[beacon.floorIndex];
        ASSERT_EQ(grids.count(beacon.identifier), 1u) << beacon.identifier;
        // The strongest expected level sits in the cell of the beacon itself.
        const SignalGrid& grid = grids.at(beacon.identifier);
        // Rows count from the top while y grows upwards, and one cell is one metre. A beacon at y
        // = 2.7 is therefore in row radioRows - 3.
        const int row = building_->radioRows - 1 - static_cast<int>(std::floor(beacon.y));
        const int column = static_cast<int>(std::floor(beacon.x));
        // A smaller level means a stronger signal, so the search takes the minimum. 255 stands for
        // no signal, and atBeacon keeps it if the beacon's cell is missing from the sparse grid.
        std::uint8_t strongest = 255;
        std::uint8_t atBeacon = 255;
        for (int r = 0; r < grid.rows; ++r) {
            // Row r owns the entries from rowStarts[r] up to rowStarts[r + 1], so rowStarts needs
            // one entry more than there are rows.
            for (int k = grid.rowStarts[r]; k < grid.rowStarts[r + 1]; ++k) {
                strongest = std::min(strongest, grid.levels[k]);
                if (r == row && grid.columnIndices[k] == column) {
                    atBeacon = grid.levels[k];
                }
            }
        }
        // Other cells may tie with the beacon's cell, but none may be stronger.
        EXPECT_EQ(atBeacon, strongest) << beacon.identifier;
        EXPECT_EQ(atBeacon, signalLevel(-59));
    }
    for (const SampleTransmitter& accessPoint : building_->accessPoints) {
        EXPECT_EQ(model.wifiRadioModel.floorMaps[accessPoint.floorIndex].count(accessPoint.identifier), 1u);
        // The sample files each access point under its identifier plus one, and the map leads back
        // to the identifier used in the radio map.
        EXPECT_EQ(model.macMap.at(accessPoint.identifier + 1), accessPoint.identifier);
    }
    EXPECT_EQ(model.macMap.size(), building_->accessPoints.size());
}

TEST_F(SampleBuildingLoadTest, ForestsSeparateTheFloors) {
    const BuildingModel& model = *model_;
    ASSERT_TRUE(model.hasBleForest);
    ASSERT_TRUE(model.hasWifiForest);
    EXPECT_EQ(model.bleClassifier.featureIndex.size(), building_->beacons.size());
    EXPECT_EQ(model.bleClassifier.forest->trees().size(), building_->treeCount);
    for (std::uint32_t floor = 0; floor < 3; ++floor) {
        // Three places along the line y = 30, so the forest is tried at both ends and in the
        // middle.
        for (const float x : {20.0f, 60.0f, 100.0f}) {
            // A single row with one column per feature position, sized by featureColumnCount()
            // because positions, not the number of beacons, set the width.
            DataChar row({}, 1, model.bleClassifier.featureColumnCount());
            bool error = false;
            for (const SampleTransmitter& beacon : building_->beacons) {
                // The level is computed from the beacon and the place instead of being read from
                // the radio map. Anything weaker than -100 is entered as 255, the value for no
                // signal.
                const float rssi = kSampleBlePropagation.rssi(beacon, floor, x, 30.0f);
                row.set(model.bleClassifier.featureIndex.at(beacon.identifier), 0,
                        rssi < -100.0f ? 255 : signalLevel(static_cast<std::int32_t>(std::lround(rssi))), error);
            }
            std::vector<int> votes(3, 0);
            for (const auto& tree : model.bleClassifier.forest->trees()) {
                // The tree stores its results, so the rows must be classified before
                // predictionOf(0) is read.
                tree->classifyRows(row);
                // at() throws if a tree predicts a floor beyond the three.
                ++votes.at(static_cast<std::size_t>(tree->predictionOf(0)));
            }
            // The right floor needs more than half of the trees: out of 10, five votes would fail
            // and six would pass.
            EXPECT_GT(votes[floor] * 2, static_cast<int>(building_->treeCount)) << "floor " << floor << " x " << x;
        }
    }
}

TEST_F(SampleBuildingLoadTest, PathGraphLinksLiftAndStairsAcrossFloors) {
    const PathGraph& graph = model_->pathGraph;
    for (const FloorId floor : building_->floorIds) {
        ASSERT_TRUE(graph.hasFloor(floor));
        EXPECT_EQ(graph.floorNodes(floor).size(), 2u) << floor;  // corridor nodes stay out
    }
    for (const SampleLink& link : building_->floorLinks) {
        const PathNode source = graph.findNode(link.sourceNode);
        // Each link must be found from both ends, since people use lifts and stairs in both
        // directions.
        EXPECT_EQ(source.neighbours.count(link.targetNode), 1u);
        EXPECT_EQ(graph.findNode(link.targetNode).neighbours.count(link.sourceNode), 1u);
    }
    const PathNode lift = graph.findNode(1001);
    // Exact equality: snapping must not shift a node that already stands on a passable cell.
    EXPECT_EQ(lift.x, FloorPlan::kLiftX);
    EXPECT_EQ(lift.y, FloorPlan::kCorridorY);
    // The node written inside a wall now lies on a passable cell of its floor.
    const PathNode stairs = graph.findNode(building_->offGridNode);
    EXPECT_NE(stairs.y, FloorPlan::kCorridorNorth + 0.1f);
    const FloorMapSet& grids = model_->floorMapSet;
    // The node belongs to the third floor, index 2. The z of 5 is only a mark that has to come
    // back unchanged from the snap.
    const FloorPose onGrid{FloorIndex{2}, stairs.x, stairs.y, 5.0f, 1.0f};
    EXPECT_EQ(grids.snapToPassable(grids.floors()[2], onGrid, 0.1f).z, 5.0f);
}

TEST_F(SampleBuildingLoadTest, FencesLandWhereTheyWereDrawn) {
    const FenceSet& fences = model_->fenceSet;
    // Stops the test on a mismatch, because the loop below uses one index for both lists.
    ASSERT_EQ(fences.fences.size(), building_->fences.size());
    EXPECT_TRUE(fences.hasRadioMetadata);
    EXPECT_EQ(gpsFences(fences).size(), 1u);
    EXPECT_EQ(noWifiFences(fences).size(), 1u);
    EXPECT_EQ(fencesWithRadioMetadata(fences).size(), 2u);
    const float mapHeight = model_->floorMapSet.mapHeight();
    for (std::size_t i = 0; i < fences.fences.size(); ++i) {
        const SampleFence& drawn = building_->fences[i];
        const Fence& read = fences.fences[i];
        EXPECT_EQ(read.floorId, drawn.floorId);
        // Points 0 and 2 are opposite corners, south-west and north-east, so together they fix the
        // whole rectangle.
        EXPECT_NEAR(read.points[0].x, drawn.west, 0.01);
        EXPECT_NEAR(read.points[0].y, mapHeight - drawn.south, 0.01);  // stored y downwards
        EXPECT_NEAR(read.points[2].x, drawn.east, 0.01);
        EXPECT_NEAR(read.points[2].y, mapHeight - drawn.north, 0.01);
        const float middleX = (drawn.west + drawn.east) / 2;
        const float middleY = (drawn.south + drawn.north) / 2;
        // The query point needs the same flip as the corners: with a map height of 60, a drawn y
        // of 10 is asked for as 50.
        EXPECT_TRUE(fenceContains(read, middleX, mapHeight - middleY)) << drawn.role;
        // One metre beyond the east side must be outside.
        EXPECT_FALSE(fenceContains(read, drawn.east + 1.0, mapHeight - middleY)) << drawn.role;
    }
}

TEST_F(SampleBuildingLoadTest, BeaconsFileDescribesEveryBeacon) {
    std::ifstream in(building_->beaconsFile);
    const json beacons = json::parse(in);
    ASSERT_EQ(beacons.size(), building_->beacons.size());
    EXPECT_EQ(beacons[3]["custom_fields"][0]["key"], "beacon_mac");
    // The identifier is stored as text, while the floor id below is a number.
    EXPECT_EQ(beacons[3]["custom_fields"][0]["value"], std::to_string(building_->beacons[3].identifier));
    EXPECT_EQ(beacons[3]["position"]["floor_id"], 1);
    // The feature index reads both as (number, token) pairs and as a comma list.
    const std::string index = contentsOf(building_->modelPath + "ble_AP.data");
    // rfind() with start position 0 can match only at the beginning, so this asks whether the file
    // starts with the first identifier and its comma.
    EXPECT_EQ(index.rfind(std::to_string(building_->beacons[0].identifier) + " , ", 0), 0u);
}

TEST_F(SampleBuildingLoadTest, GenerationIsDeterministic) {
    // A second building is generated while the first still exists, so the two lie in different
    // folders. The files can match only if neither the folder nor the time of generation gets into
    // them.
    const TemporarySampleBuilding again;
    const SampleBuilding& copy = again.building();
    // The list mixes JSON text, feature indices and binary maps, so the different writers are
    // covered.
    for (const char* file : {"config.json", "paths.json", "fences.json", "ble.forest", "wifi_AP.data", "1/mu.ble",
                             "3/trainerMap_2.orbena", "beacons.json"}) {
        EXPECT_EQ(contentsOf(copy.modelPath + file), contentsOf(building_->modelPath + file)) << file;
    }
}
