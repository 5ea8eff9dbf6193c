/*
 * Writes small building folders to disk and checks what loadModelFiles and assembleBuildingModel
 * make of them: radio maps, floor grids, classifiers, the address map, paths and fences. The
 * fixture first writes a plain valid building with makeFloors, then a test adds, replaces or
 * removes files and calls loaded(), which builds a fresh model from the folder. A test can
 * therefore change one file and load again, and a different outcome comes from that change. The
 * tests separate two kinds of bad input: files that count as absent and leave their part of the
 * model empty, and files that make the load or the assembly throw.
 */
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "ModelFileWriters.h"
#include "TestFolder.h"
#include "engine/model/BuildingModelAssembly.h"
#include "engine/model/ModelFilesLoader.h"
#include "engine/model/ModelLoadError.h"
#include "engine/model/RadioMapFile.h"

using nlohmann::json;

namespace {

// A radio map record whose expected level is `level` on the given cells of a 2 x 3 grid.
RadioMapRecord record(std::uint64_t identifier, std::initializer_list<std::pair<int, int>> cells,
                      std::uint8_t level = 40) {
    // Cells left at 255 carry no signal: the decoder leaves them out of the sparse rows, so only
    // the listed cells come back.
    RadioMapRecord result{identifier, FloorGrid::Constant(2, 3, 255)};
    for (const auto& [row, column] : cells) {
        result.levels(row, column) = level;
    }
    return result;
}

// The size is fixed at 2 x 3, so the records must come from record(). The cell size of 0.5 is read
// back as 2 cells per metre.
std::vector<std::uint8_t> radioMap(const std::vector<RadioMapRecord>& records, float spread = 4.0f) {
    return encodeRadioMapFile(2, 3, 0.5f, spread, records);
}

// A folder of `floors` floor folders, each with a small passable grid, and a configuration.
class ModelFilesTest : public ::testing::Test {
protected:
    // Folders are numbered from 1, so two floors give the floorInfo text "1:1" and "2:2" on
    // separate lines. Paths are appended to floorPaths_, so a second call in one test would list
    // the same floors twice.
    void makeFloors(int floors) {
        std::string floorInfo;
        for (int floor = 1; floor <= floors; ++floor) {
            // The null cell size writes a first-version grid, which brings no resolution of its
            // own; tests add trainerMap_2.orbena where they need one.
            folder_.write(std::to_string(floor) + "/trainerMap.orbena",
                          encodeMapFile(FloorGrid::Constant(4, 4, 1), nullptr));
            floorInfo += std::to_string(floor) + ":" + std::to_string(floor) + "\n";
            floorPaths_.push_back(folder_.path() + std::to_string(floor) + "/");
        }
        folder_.write("floorInfo.txt", floorInfo);
        folder_.write("config.json", R"({"orientation": 1.5707964, "railWidth": 1})");
    }

    BuildingConfig config() const { return BuildingConfig(folder_.path(), floorPaths_, 0); }

    // Runs the file loading alone, without the checks of assembleBuildingModel. Exceptions pass
    // through, which the EXPECT_THROW tests depend on.
    std::unique_ptr<BuildingModel> loaded() const {
        auto model = std::make_unique<BuildingModel>(config());
        loadModelFiles(*model);
        return model;
    }

    TestFolder folder_;
    std::vector<std::string> floorPaths_;
};

}  // namespace

TEST_F(ModelFilesTest, RadioMapsOfOneFloorOnly) {
    makeFloors(2);
    folder_.write("2/mu.ble", radioMap({record(7, {{0, 1}})}));
    const auto model = loaded();
    EXPECT_EQ(model->bleRadioModel.floorCount, 1u);
    EXPECT_EQ(model->bleSimilarities.size(), 1u);
    // The map belongs to the second floor but sits at index 0, because a floor without a file
    // leaves no gap in floorMaps.
    EXPECT_EQ(model->bleRadioModel.floorMaps[0].count(7), 1u);
    EXPECT_EQ(model->bleRadioModel.cellsPerMetre, 2.0f);
    EXPECT_EQ(model->bleRadioModel.rows, 2);
    EXPECT_EQ(model->bleRadioModel.columns, 3);
    EXPECT_EQ(model->wifiRadioModel.floorCount, 0u);
    // Without a single map of this kind the resolution stays 0.
    EXPECT_EQ(model->wifiRadioModel.cellsPerMetre, 0.0f);
    EXPECT_EQ(model->rawFloorGrids.size(), 2u);
}

TEST_F(ModelFilesTest, RadioMapRecordsDecodeIntoSparseRows) {
    // The first record has one cell in row 0 and two in row 1, the second repeats identifier 7
    // with one other cell, and the third has no cells at all.
    const RadioMapFile file(radioMap({record(7, {{0, 1}, {1, 0}, {1, 2}}), record(7, {{0, 0}}), record(9, {})}),
                            "mu.ble");
    ASSERT_TRUE(file.isValid());
    EXPECT_EQ(file.identifiers(), (std::vector<std::uint64_t>{7, 7, 9}));
    const SignalGrid& grid = file.grids()[0];
    // Row r covers the entries from rowStarts[r] up to rowStarts[r + 1]: entry 0 for row 0,
    // entries 1 and 2 for row 1.
    EXPECT_EQ(grid.rowStarts, (std::vector<std::int16_t>{0, 1, 3}));  // the last row runs to N
    EXPECT_EQ(grid.columnIndices, (std::vector<std::int16_t>{1, 0, 2}));
    EXPECT_EQ(grid.levels, (std::vector<std::uint8_t>{40, 40, 40}));
    // A record without signal keeps its place, so identifiers and grids still match by position.
    EXPECT_TRUE(file.grids()[2].levels.empty());

    // Within one file the first record of an identifier wins.
    const RadioModelData model({file.identifiers()}, {file.grids()}, 2.0f);
    // Three levels mean the first record was kept whole: overwriting would leave one level and
    // merging would give four.
    EXPECT_EQ(model.floorMaps[0].at(7).levels.size(), 3u);
}

TEST_F(ModelFilesTest, OtherHeadersCountAsMissingFiles) {
    makeFloors(1);
    auto bytes = radioMap({record(7, {{0, 1}})});
    // The rest of the bytes stay a valid map, so the rejection rests on this one header byte.
    bytes[8] = 1;  // layout 1
    folder_.write("1/mu.wifi", bytes);
    EXPECT_EQ(loaded()->wifiRadioModel.floorCount, 0u);
    EXPECT_FALSE(RadioMapFile(bytes, "mu.wifi").isValid());
}

TEST_F(ModelFilesTest, SpreadChoosesTheSimilarityWidthAlikeForBothKinds) {
    // The finite cases fit twice the spread with a lower bound of 5: 4.0 gives 8, 2.5 gives
    // exactly 5, and 2.4 would give 4.8 but is raised to 5. NaN, infinity and negative spreads
    // also end at 5, so infinity is not simply doubled.
    const struct {
        float spread;
        float sigma;
    } cases[] = {
        {2.4f, 5.0f}, {2.5f, 5.0f}, {4.0f, 8.0f}, {std::nanf(""), 5.0f}, {std::numeric_limits<float>::infinity(), 5.0f},
        {-3.0f, 5.0f}};
    for (const auto& c : cases) {
        EXPECT_EQ(similaritySpreadFor(c.spread), c.sigma) << c.spread;
    }
    makeFloors(1);
    // NaN goes through the whole load for both kinds here, and comparing full tables shows that
    // each ended up with the width of 5.
    folder_.write("1/mu.wifi", radioMap({record(1, {{0, 0}})}, std::nanf("")));
    folder_.write("1/mu.ble", radioMap({record(2, {{0, 0}})}, std::nanf("")));
    const auto model = loaded();
    EXPECT_EQ(model->wifiSimilarities[0]->table(), PrecomputedGaussianSimilarity(5.0f).table());
    EXPECT_EQ(model->bleSimilarities[0]->table(), PrecomputedGaussianSimilarity(5.0f).table());
}

TEST_F(ModelFilesTest, RadioMapsOfDifferentSizesAreRejected) {
    makeFloors(2);
    folder_.write("1/mu.ble", radioMap({record(7, {{0, 1}})}));
    // Three rows against two. The map has no records, so the size in the header alone is enough
    // for the rejection.
    folder_.write("2/mu.ble", encodeRadioMapFile(3, 3, 0.5f, 4.0f, {}));
    EXPECT_THROW(loaded(), ModelLoadError);
}

TEST_F(ModelFilesTest, GridResolutionComesFromTheLastSecondVersionFile) {
    makeFloors(3);
    const float coarse = 0.5f;
    const float fine = 0.2f;
    folder_.write("1/trainerMap_2.orbena", encodeMapFile(FloorGrid::Constant(2, 2, 1), &coarse));
    folder_.write("2/trainerMap_2.orbena", encodeMapFile(FloorGrid::Constant(2, 2, 1), &fine));
    const auto model = loaded();
    // 1 / 0.2 gives 5 cells per metre from floor 2. Floor 1 would give 2, and floor 3, which has
    // only a first-version file, does not reset the value.
    EXPECT_FLOAT_EQ(model->gridResolution, 5.0f);
    EXPECT_EQ(model->rawFloorGrids[0].rows(), 2);  // the second version wins over the first
    EXPECT_EQ(model->rawFloorGrids[2].rows(), 4);

    // With no second-version file in the building the resolution is 4. This folder also lacks
    // floorInfo.txt, which does not stop the load.
    TestFolder plain;
    plain.write("config.json", R"({"orientation": 0, "railWidth": 1})");
    plain.write("1/trainerMap.orbena", encodeMapFile(FloorGrid::Constant(2, 2, 1), nullptr));
    BuildingModel firstVersion(BuildingConfig(plain.path(), {plain.path() + "1/"}, 0));
    loadModelFiles(firstVersion);
    EXPECT_EQ(firstVersion.gridResolution, 4.0f);
}

TEST_F(ModelFilesTest, FeatureIndexPositionsFollowThePairs) {
    // A position counts pairs of number and comma, and a repeated identifier takes its later
    // position, so 17 ends at 2. A last number without its comma is dropped, line breaks do not
    // matter, and reading stops at the first thing that is not a number, so 6 after x is never
    // reached.
    const struct {
        const char* text;
        std::map<std::uint64_t, std::int32_t> index;
    } cases[] = {
        {"17 , 42 , 17 ,", {{17, 2}, {42, 1}}},
        {"17 , 42", {{17, 0}}},
        {"17 ,\n42 ,\n18446744073709551615 ,", {{17, 0}, {42, 1}, {18446744073709551615ull, 2}}},
        {"5 , x , 6 ,", {{5, 0}}},
        {"", {}},
    };
    for (const auto& c : cases) {
        TestFolder folder;
        FloorClassifier classifier;
        // Set beforehand to show that reading the index leaves the flag alone, even for an empty
        // file.
        classifier.loaded = true;
        loadFeatureIndex(classifier, folder.write("ble_AP.data", c.text));
        EXPECT_EQ(classifier.featureIndex, c.index) << c.text;
        EXPECT_TRUE(classifier.loaded);
    }
    FloorClassifier repeated;
    repeated.featureIndex = {{17, 2}, {42, 1}};
    // The count is the highest position plus one, not the number of identifiers: two entries, but
    // position 2 needs three columns.
    EXPECT_EQ(repeated.featureColumnCount(), 3u);
}

TEST_F(ModelFilesTest, ClassifiersNeedTwoFloorsAndBothFiles) {
    // One tree with a split at the root and two leaves that predict 0 and 1, which suits a
    // building of two floors.
    SavedForest forest;
    forest.orderedVariables.assign(3, true);
    forest.savedVariableCount = 3;
    forest.classValues = {0, 1};
    forest.trees = {SavedTree{{1, 0, 0}, {2, 0, 0}, {1, 0, 0}, {100, 0, 1}}};
    const auto forestBytes = encodeForestFile(forest);

    makeFloors(2);
    folder_.write("wifi.forest", forestBytes);
    folder_.write("ble.forest", forestBytes);
    folder_.write("ble_AP.data", "11 , 12 ,");
    const auto model = loaded();
    EXPECT_FALSE(model->wifiClassifier.loaded);  // forest without its index
    // The forest pointer is followed although the classifier is not loaded, so it must not be
    // null; only the trees are gone.
    EXPECT_TRUE(model->wifiClassifier.forest->trees().empty()) << "nothing left to walk";
    EXPECT_TRUE(model->bleClassifier.loaded);
    EXPECT_EQ(model->bleClassifier.featureIndex.size(), 2u);

    // Both files are present here, so the single floor alone keeps the classifier from loading.
    TestFolder single;
    single.write("1/trainerMap.orbena", encodeMapFile(FloorGrid::Constant(4, 4, 1), nullptr));
    single.write("ble.forest", forestBytes);
    single.write("ble_AP.data", "11 , 12 ,");
    BuildingModel oneFloor(BuildingConfig(single.path(), {single.path() + "1/"}, 0));
    loadModelFiles(oneFloor);
    EXPECT_FALSE(oneFloor.bleClassifier.loaded);
}

TEST_F(ModelFilesTest, ClassifiersThatDoNotFitTheBuildingAreRejected) {
    makeFloors(2);
    SavedForest forest;
    forest.orderedVariables.assign(4, true);
    forest.savedVariableCount = 4;
    forest.classValues = {0, 1};
    // Splits on feature 2 of an index with two features, also when a repeated
    // identifier has moved an index to position 2.
    forest.trees = {SavedTree{{1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {100, 0, 1}}};
    folder_.write("ble.forest", encodeForestFile(forest));
    // In the second index 11 moves to position 2, so featureColumnCount() is 3 although only two
    // features exist. A check against the column count alone would let it pass.
    for (const char* index : {"11 , 12 ,", "11 , 12 , 11 ,"}) {
        folder_.write("ble_AP.data", index);
        EXPECT_THROW(loaded(), ModelLoadError) << index;
    }
    // The control: a third identifier makes the same forest acceptable, so the failures above come
    // from the index.
    folder_.write("ble_AP.data", "11 , 12 , 13 ,");
    EXPECT_TRUE(loaded()->bleClassifier.loaded);

    // Predicts floor 5 of two.
    forest.trees = {SavedTree{{1, 0, 0}, {2, 0, 0}, {1, 0, 0}, {100, 0, 5}}};
    folder_.write("ble.forest", encodeForestFile(forest));
    EXPECT_THROW(loaded(), ModelLoadError);
}

TEST_F(ModelFilesTest, MacMapperPairsAndBrokenFiles) {
    makeFloors(1);
    json pairs = json::array();
    // More than 256 pairs, so that values such as 299 do not fit into one byte.
    for (std::uint64_t i = 0; i < 300; ++i) {
        pairs.push_back({{"key", 1000 + i}, {"value", i}});
    }
    // A fractional key is cut to 7. The value is the largest 64-bit number, which a detour through
    // double would change.
    pairs.push_back({{"key", 7.9}, {"value", 18446744073709551615ull}});
    folder_.write("macMapper.json", pairs.dump());
    auto model = loaded();
    EXPECT_EQ(model->macMap.size(), 301u);
    EXPECT_EQ(model->macMap.at(1299), 299u);
    EXPECT_EQ(model->macMap.at(7), 18446744073709551615ull);

    pairs[5]["value"] = "x";  // pairs before the fault stay, loading goes on
    folder_.write("macMapper.json", pairs.dump());
    EXPECT_EQ(loaded()->macMap.size(), 5u);
    // A lone object is not taken as one pair, and neither broken text nor null fails the load.
    for (const char* text : {R"({"key": 1, "value": 2})", "[{", "null"}) {
        folder_.write("macMapper.json", text);
        EXPECT_TRUE(loaded()->macMap.empty()) << text;
    }
}

TEST_F(ModelFilesTest, FoldersInPlaceOfFilesReadAsMissing) {
    makeFloors(2);
    folder_.write("2/trainerMap_2.orbena", "");
    for (const char* name : {"1/mu.ble", "2/trainerMap_2.orbena", "ble.forest", "ble_AP.data"}) {
        // remove() reports no error when nothing is there, so names that were never written can go
        // through the same loop.
        std::filesystem::remove(folder_.file(name));
        std::filesystem::create_directories(folder_.file(name));
    }
    const auto model = loaded();
    EXPECT_EQ(model->bleRadioModel.floorCount, 0u);
    EXPECT_EQ(model->rawFloorGrids[1].size(), 16) << "the first version stands in";
    EXPECT_FALSE(model->bleClassifier.loaded);
    std::filesystem::remove(folder_.file("2/trainerMap.orbena"));
    std::filesystem::create_directories(folder_.file("2/trainerMap.orbena"));
    EXPECT_THROW(loaded(), ModelLoadError) << "a floor without any grid file";
}

TEST_F(ModelFilesTest, MalformedPathsFailTheLoadButMalformedFencesDoNot) {
    makeFloors(1);
    folder_.write("fences.json", "{[");
    EXPECT_NO_THROW(loaded());
    // The broken fences file is still in place and loaded without a throw above, so this failure
    // comes from the paths.
    folder_.write("paths.json", "{[");
    EXPECT_ANY_THROW(loaded());
}

TEST_F(ModelFilesTest, EmptyFloorListLoadsNothingAndCannotBeAssembled) {
    makeFloors(1);
    // The floor folder exists on disk, but floors are taken from the list passed in, so nothing is
    // loaded for it.
    BuildingModel model(BuildingConfig(folder_.path(), {}, 0));
    loadModelFiles(model);
    EXPECT_TRUE(model.rawFloorGrids.empty());
    EXPECT_EQ(model.bleRadioModel.floorCount, 0u);
    EXPECT_FALSE(model.bleClassifier.loaded);
    // The parts that do not depend on floors are still set up.
    ASSERT_NE(model.trapeziumSimilarity, nullptr);
    EXPECT_FLOAT_EQ(model.buildingOrientation, 1.5707964f);
    EXPECT_THROW(assembleBuildingModel(BuildingConfig(folder_.path(), {}, 0)), ModelLoadError);
}

TEST_F(ModelFilesTest, AssemblyRejectsFloorsWithoutPassableCells) {
    makeFloors(2);
    for (const char* floor : {"1", "2"}) {
        folder_.write(std::string(floor) + "/trainerMap.orbena", encodeMapFile(FloorGrid::Zero(4, 4), nullptr));
    }
    EXPECT_THROW(assembleBuildingModel(config()), ModelLoadError);
    // One passable floor is enough.
    folder_.write("2/trainerMap.orbena", encodeMapFile(FloorGrid::Constant(4, 4, 1), nullptr));
    const auto model = assembleBuildingModel(config());
    // The blocked floor still counts as a map, while the 16 passable cells all come from the other
    // one.
    EXPECT_EQ(model->floorMapCount, 2u);
    EXPECT_EQ(model->floorMapSet.passableCells().size(), 16u);
}

TEST_F(ModelFilesTest, AssemblyRejectsConfiguredFloorsWithoutGrids) {
    makeFloors(2);
    // Floor 2 is last in the list and also the highest, so its index is 2, while the two grids
    // have indices 0 and 1.
    folder_.write("config.json", R"({"orientation": 0, "railWidth": 1, "floors": [
        {"id": 9, "level_height": 0}, {"id": 1, "level_height": 0}, {"id": 2, "level_height": 5}]})");
    folder_.write("floorInfo.txt", "1:1 2:2 9:9");
    EXPECT_THROW(assembleBuildingModel(config()), ModelLoadError);  // floor 2 is number 3 of 2 grids
}
