/*
 * Checks how a radio scan, a floor forest and a compass reading turn into likelihoods for a pose,
 * using hand-made grids and trees whose results can be worked out on paper. Signal grids become a
 * model that places each transmitter's cells on one building grid; a scan is scored against it
 * into one map per floor, and a pose then looks up its cell in those maps. So the maps must be
 * prepared before a pose is looked up. The classifier tests follow the same pattern with a feature
 * table and floor shares, and the compass tests fold a heading before comparing it with a yaw.
 */
#include <cmath>
#include <limits>
#include <memory>
#include <numbers>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "ModelFileWriters.h"
#include "engine/model/Data.h"
#include "engine/model/FloorClassifier.h"
#include "engine/model/PrecomputedGaussianSimilarity.h"
#include "engine/evidence/RadioLikelihood.h"
#include "engine/model/RadioModelData.h"
#include "engine/model/TrapeziumSimilarity.h"

namespace {

// A grid of 4 rows x 5 columns with the given (row, column, level) cells, in row order.
SignalGrid signalGrid(const std::vector<std::array<int, 3>>& cells) {
    SignalGrid grid;
    grid.rows = 4;
    grid.columns = 5;
    grid.rowStarts.assign(5, 0);
    for (const auto& [row, column, level] : cells) {
        grid.levels.push_back(static_cast<std::uint8_t>(level));
        grid.columnIndices.push_back(static_cast<std::int16_t>(column));
        // Every row start after this cell's row moves up by one, so row r owns the entries from
        // rowStarts[r] up to rowStarts[r + 1]. Cells in rows 1 and 3 give {0, 0, 1, 1, 2}. Levels
        // and columns are appended as they come, which is why the cells must be in row order.
        for (int later = row + 1; later <= 4; ++later) ++grid.rowStarts[later];
    }
    return grid;
}

// A forest file over `featureCount` ordered features holding the given trees.
std::vector<std::uint8_t> forestBytes(std::uint64_t featureCount, std::vector<SavedTree> trees) {
    SavedForest forest;
    forest.orderedVariables.assign(featureCount, true);
    forest.trees = std::move(trees);
    return encodeForestFile(forest);
}

// A single-leaf tree: it always votes `vote`.
SavedTree leaf(double vote) { return {{0}, {0}, {0}, {vote}}; }

RadioScanReading reading(std::uint64_t identifier, int level) {
    RadioScanReading scanned;
    scanned.valid = true;
    scanned.identifier = identifier;
    scanned.level = static_cast<std::uint8_t>(level);
    return scanned;
}

// Two floors at one cell per metre: transmitter 100 on floor 0, transmitter 200 on floor 1.
class RadioLikelihoodTest : public testing::Test {
protected:
    // The model takes the transmitters and the grids floor by floor, so the position in each outer
    // list is the floor index. The body adds one similarity for each of the two floors.
    RadioLikelihoodTest()
        : model({{100}, {200}}, {{signalGrid({{1, 2, 95}, {3, 0, 111}})}, {signalGrid({{0, 4, 95}})}}, 1.0f) {
        similarities.push_back(std::make_unique<PrecomputedGaussianSimilarity>(5.0f));
        similarities.push_back(std::make_unique<PrecomputedGaussianSimilarity>(5.0f));
    }

    RadioModelData model;
    std::vector<std::unique_ptr<PrecomputedGaussianSimilarity>> similarities;
    // Members initialise in declaration order, so this must stay below the model and the
    // similarities it is built from. A vector of unique_ptr cannot be copied, so the kind works on
    // the fixture's own vector, which the constructor body fills afterwards.
    RadioKind kind{model, similarities};
    FloorValueGrids maps;
};

}  // namespace

TEST_F(RadioLikelihoodTest, CountsKnownTransmittersWhateverTheirLevel) {
    // Readings are counted, not distinct transmitters: 100 counts twice, 200 once and the unknown
    // 999 not at all, which makes 3. Levels 255 and 0 count like the others.
    EXPECT_EQ(countMatched(model, {reading(100, 255), reading(100, 40), reading(999, 10), reading(200, 0)}), 3);
    EXPECT_EQ(countMatched(model, {}), 0);
}

TEST_F(RadioLikelihoodTest, AMatchedScanFillsCubesAndNormalisesTheMaps) {
    ASSERT_TRUE(prepareLikelihoodMaps(kind, maps, {reading(100, 95), reading(999, 10)}));

    ASSERT_EQ(maps.size(), 2u);
    EXPECT_EQ(maps.rows, 4);
    EXPECT_EQ(maps.columns, 5);
    EXPECT_EQ(maps[0](1, 2), 1.0f) << "the best cell of the building is exactly 1";
    // The scan hears 95 and the cell at (3, 0) stores 111, so the levels differ by 16. The cell's
    // score is the cube of that similarity, about 0.604 cubed or 0.22, because the weight cancels
    // when the map is divided by its best cell.
    const float sixteenLevels = similarities[0]->similarity(std::uint32_t{95}, std::uint32_t{111});
    EXPECT_NEAR(sixteenLevels, 0.604f, 1e-3f);
    EXPECT_NEAR(maps[0](3, 0), std::pow(sixteenLevels, 3.0f), 1e-6f);

    // The weight falls with the scanned level: 95 gives about 0.627 to the fourth power, or 0.155,
    // while 255 gives 0.
    const float weight = std::pow(1.0f - 95.0f / 255.0f, 4.0f);
    // A cell that no transmitter reaches keeps the base value 1e-9, which is cubed and divided by
    // the best cell like the rest. The result is near 2.7e-25, so the check below compares a
    // ratio; an absolute tolerance would accept 0 as well.
    const float unreached = std::pow(1e-9f, 3.0f) / std::pow(1e-9f + weight, 3.0f);
    EXPECT_NEAR(maps[1](0, 4) / unreached, 1.0f, 1e-3f) << "floor 1 is not reached by transmitter 100";
    EXPECT_EQ(maps[0].maxCoeff(), 1.0f);
}

TEST_F(RadioLikelihoodTest, NothingToScoreReturnsFalse) {
    EXPECT_FALSE(prepareLikelihoodMaps(kind, maps, {}));
    EXPECT_TRUE(maps.empty()) << "an empty scan leaves the maps as they are";

    // Level 255 has weight 0 and 999 is unknown, so nothing is scored. Unlike the empty scan, this
    // one does shape the maps, and they are left at the plain base value, neither cubed nor
    // normalised.
    EXPECT_FALSE(prepareLikelihoodMaps(kind, maps, {reading(100, 255), reading(999, 3)}));
    ASSERT_EQ(maps.size(), 2u);
    EXPECT_EQ(maps[0].minCoeff(), 1e-9f);
    EXPECT_EQ(maps[1].maxCoeff(), 1e-9f);

    const RadioModelData noRadio;
    const std::vector<std::unique_ptr<PrecomputedGaussianSimilarity>> none;
    EXPECT_FALSE(prepareLikelihoodMaps(RadioKind{noRadio, none}, maps, {reading(100, 3)}));
}

TEST_F(RadioLikelihoodTest, MapsOfAnotherShapeAreRebuilt) {
    // The floor count already matches the model, so only the 1 x 1 cell shape tells that these
    // maps have to be rebuilt.
    maps = FloorValueGrids(2, 1, 1);
    ASSERT_TRUE(prepareLikelihoodMaps(kind, maps, {reading(200, 95)}));
    EXPECT_EQ(maps.rows, 4);
    EXPECT_EQ(maps[1](0, 4), 1.0f);
}

TEST_F(RadioLikelihoodTest, StoredCellsArePlacedOnTheBuildingGrid) {
    const TransmitterCells& placed = model.floorCells[0].at(100);
    // A run is a start index and a length, the index being row * columns + column: 7 and 15 here.
    // The levels lie in one list in the same order as the runs' cells.
    EXPECT_EQ(placed.runs, (std::vector<TransmitterCells::Run>{{1 * 5 + 2, 1}, {3 * 5 + 0, 1}}));
    EXPECT_EQ(placed.levels, (std::vector<std::uint8_t>{95, 111}));

    // A later file of 2 x 3 cells sets the building's grid: cells beyond it are left out.
    SignalGrid small;
    small.rows = 2;
    small.columns = 3;
    small.rowStarts = {0, 0, 0};
    // On the 2 x 3 grid only the cell (1, 2) fits. Column 4 of row 1 would otherwise become index
    // 1 * 3 + 4 = 7, past the map's 6 cells, and row 3 does not exist.
    const RadioModelData clipped({{100}, {300}}, {{signalGrid({{1, 2, 95}, {1, 4, 60}, {3, 0, 111}})}, {small}}, 1.0f);
    EXPECT_EQ(clipped.floorCells[0].at(100).runs, (std::vector<TransmitterCells::Run>{{1 * 3 + 2, 1}}));
    EXPECT_EQ(clipped.floorCells[0].at(100).levels, (std::vector<std::uint8_t>{95}));
    // A transmitter whose grid holds no cells still has an entry, so at() finds it and gives an
    // empty run list.
    EXPECT_TRUE(clipped.floorCells[1].at(300).runs.empty());
}

TEST_F(RadioLikelihoodTest, NeighbouringCellsAddAsOneRunWithTheirOwnLevels) {
    // Row 1 columns 3 and 4 and row 2 column 0 follow one another in the row-major map.
    const RadioModelData joined({{100}}, {{signalGrid({{1, 3, 90}, {1, 4, 95}, {2, 0, 105}, {3, 2, 95}})}}, 1.0f);
    // The three cells have indices 8, 9 and 10, so the run carries on over the end of row 1. The
    // cell at (3, 2) has index 17 and starts a run of its own.
    EXPECT_EQ(joined.floorCells[0].at(100).runs, (std::vector<TransmitterCells::Run>{{1 * 5 + 3, 3}, {3 * 5 + 2, 1}}));

    ASSERT_TRUE(prepareLikelihoodMaps(RadioKind{joined, similarities}, maps, {reading(100, 95)}));
    // The cells at the scanned level share the best value; the others keep their own lower ones.
    EXPECT_EQ(maps[0](1, 4), 1.0f);
    EXPECT_EQ(maps[0](3, 2), 1.0f);
    // Against the scanned 95, level 105 is off by 10 and level 90 by only 5, so the latter scores
    // higher.
    EXPECT_LT(maps[0](2, 0), maps[0](1, 3));
    EXPECT_LT(maps[0](1, 3), 1.0f);
}

TEST_F(RadioLikelihoodTest, LongRunsGiveEachCellItsOwnLevelsShare) {
    // Rows 0 and 1 (but the last cell) make one run of 9 cells, row 3's first four one of 4: runs
    // that fill whole groups of four cells and runs that leave some over, each cell a level of its own.
    std::vector<std::array<int, 3>> cells;
    // The levels run from 80 to 104 in steps of 3, and the scanned 98 is met at index 6, which is
    // row 1, column 1. The four cells of row 3 take 130 down to 115, so no level occurs twice and
    // a value written to the wrong cell shows up.
    for (int index = 0; index < 9; ++index) cells.push_back({index / 5, index % 5, 80 + 3 * index});
    for (int column = 0; column < 4; ++column) cells.push_back({3, column, 130 - 5 * column});
    const RadioModelData runs({{100}}, {{signalGrid(cells)}}, 1.0f);
    ASSERT_EQ(runs.floorCells[0].at(100).runs, (std::vector<TransmitterCells::Run>{{0, 9}, {15, 4}}));

    ASSERT_TRUE(prepareLikelihoodMaps(RadioKind{runs, similarities}, maps, {reading(100, 98)}));
    const float weight = std::pow(1.0f - 98.0f / 255.0f, 4.0f);
    // A plain product, because the last check of this test compares exactly and std::pow may round
    // differently.
    const auto cube = [](float value) { return value * value * value; };
    const float best = cube(1e-9f + weight);  // the cell at level 98
    for (const auto& [row, column, level] : cells) {
        const float reached = 1e-9f + weight * similarities[0]->similarity(std::uint32_t(level), 98u);
        EXPECT_FLOAT_EQ(maps[0](row, column), cube(reached) / best) << "row " << row << ", column " << column;
    }
    // Index 10 lies in the gap between the runs, which cover 0 to 8 and 15 to 18.
    EXPECT_EQ(maps[0](2, 0), cube(1e-9f) / best) << "a cell no run reaches";
}

TEST_F(RadioLikelihoodTest, FingerprintReadsTheCellUnderThePose) {
    ASSERT_TRUE(prepareLikelihoodMaps(kind, maps, {reading(100, 95)}));
    // Poses are in metres with y pointing up, while map rows count from the top: the column is the
    // floor of x and the row is 3 minus the floor of y on this grid. So y = 0.2 reads row 3 and y
    // = 4.0 falls on row -1. Some expected values are read from the maps, so the maps have to be
    // prepared first.
    const struct {
        FloorPose pose;
        float expected;
    } cases[] = {
        {{FloorIndex{0}, 2.5f, 2.5f, 0, 0}, 1.0f},           // column 2, row 3 - 2 = 1
        {{FloorIndex{0}, 2.0f, 2.0f, 0, 0}, maps[0](1, 2)},  // borders belong to the cell above and right
        {{FloorIndex{0}, 0.9f, 0.2f, 0, 0}, maps[0](3, 0)},
        {{FloorIndex{0}, -0.5f, 2.5f, 0, 0}, kOffMapLikelihood},  // floors to column -1
        {{FloorIndex{0}, 2.5f, 4.0f, 0, 0}, kOffMapLikelihood},   // row -1
        {{FloorIndex{0}, 5.0f, 2.5f, 0, 0}, kOffMapLikelihood},
        {{FloorIndex{0}, std::numeric_limits<float>::quiet_NaN(), 1.0f, 0, 0}, maps[0](2, 0)},  // saturates to column 0
        {{FloorIndex{7}, 2.5f, 2.5f, 0, 0}, kOffMapLikelihood},                                 // a floor without a map
    };
    for (const auto& c : cases)
        EXPECT_EQ(fingerprintLikelihood(model, c.pose, maps), c.expected) << c.pose.x << ", " << c.pose.y;
}

TEST(FloorClassification, TreeVotesBecomeFloorShares) {
    std::vector<SavedTree> trees(7, leaf(1.0));
    trees.insert(trees.end(), 3, leaf(0.0));
    FloorClassifier classifier;
    classifier.forest->loadForestBytes(forestBytes(1, trees), "votes");
    classifier.featureIndex[100] = 0;
    DataChar table({}, 1, 1);
    // Filled with 1 beforehand, so the check that floor 2 ends at 0 proves the old shares are
    // overwritten.
    std::vector<float> probabilities(3, 1.0f);

    classifyFloors(classifier, {reading(100, 40)}, table, probabilities);

    EXPECT_NEAR(probabilities[0], 0.3f, 1e-6f);
    EXPECT_NEAR(probabilities[1], 0.7f, 1e-6f);
    EXPECT_EQ(probabilities[2], 0.0f);
}

TEST(FloorClassification, VotesForClassesThatAreNoFloorAreIgnored) {
    std::vector<SavedTree> trees;
    // Only the first vote names one of the three floors. The share is still taken over all five
    // trees, so floor 1 gets 1 / 5 = 0.2 and the shares do not add up to 1.
    for (const double vote : {1.0, 5.0, -1.0, std::numeric_limits<double>::quiet_NaN(), 1e300})
        trees.push_back(leaf(vote));
    FloorClassifier classifier;
    classifier.forest->loadForestBytes(forestBytes(1, trees), "wild votes");
    DataChar table({}, 1, 1);
    std::vector<float> probabilities(3, 1.0f);

    classifyFloors(classifier, {}, table, probabilities);

    EXPECT_NEAR(probabilities[1], 0.2f, 1e-6f);
    EXPECT_EQ(probabilities[0] + probabilities[2], 0.0f);
    EXPECT_EQ(floorProbability(FloorPose{FloorIndex{1}, 0, 0, 0, 0}, probabilities), probabilities[1]);
    // A floor index past the end of the shares gives 0 instead of reading beyond the vector.
    EXPECT_EQ(floorProbability(FloorPose{FloorIndex{3}, 0, 0, 0, 0}, probabilities), 0.0f);
}

TEST(FloorClassification, ScanLevelsFillTheFeatureRow) {
    // Feature 1 above 100 goes right and votes floor 1; the rest vote floor 0.
    const SavedTree split{{1, 0, 0}, {2, 0, 0}, {1, 0, 0}, {100.0, 0.0, 1.0}};
    FloorClassifier classifier;
    // The root compares its feature with 100.0; the two other nodes are leaves holding the votes
    // 0.0 and 1.0.
    classifier.forest->loadForestBytes(forestBytes(2, {split}), "split");
    classifier.featureIndex[100] = 1;
    classifier.featureIndex[300] = 9;  // past the table: ignored
    DataChar table({}, 1, 2);
    std::vector<float> probabilities(2);

    const struct {
        RadioScan scan;
        std::size_t votedFloor;
    } cases[] = {
        {{reading(100, 95)}, 0},  // 95 <= 100 goes left
        {{}, 1},                  // no reading: 255 goes right
        {{reading(100, 101)}, 1},
        {{reading(100, 200), reading(100, 50)}, 0},  // the last level of a repeated identifier
        {{reading(300, 0), reading(999, 0)}, 1},
    };
    // The cases share one table, so each call has to reset the row to 255 first. Without that the
    // 95 of the first case would still be there for the empty scan, and the 50 of the fourth for
    // the last one, and both would vote floor 0.
    for (const auto& c : cases) {
        classifyFloors(classifier, c.scan, table, probabilities);
        EXPECT_EQ(probabilities[c.votedFloor], 1.0f) << "expected floor " << c.votedFloor;
    }
}

TEST(CompassLikelihood, PreparedHeadingIsFolded) {
    CompassReading compass;
    compass.valid = true;
    compass.angle = 5.0f;
    // The offset and the angle add up to 7 rad, and taking off one full turn leaves 0.7168.
    EXPECT_NEAR(prepareCompass(2.0f, compass), std::fmod(7.0f, 2.0f * std::numbers::pi_v<float>), 1e-6f);
    EXPECT_NEAR(prepareCompass(2.0f, compass), 0.7168f, 1e-4f);
    compass.angle = -7.0f;
    // The fold keeps the sign: -6 is less than a full turn in size, so it stays negative and is
    // not moved to 0.28.
    EXPECT_EQ(prepareCompass(1.0f, compass), -6.0f);

    // The angle still holds -7 here, so it is the flag alone that makes the reading unusable.
    // Every yaw then gets the trapezium's lowest value, 0.05.
    compass.valid = false;  // a NaN angle was converted as absent
    const float unusable = prepareCompass(1.0f, compass);
    const TrapeziumSimilarity trapezium(-1.5707964f, -0.7853982f, 0.7853982f, 1.5707964f, 0.05f);
    for (const float yaw : {0.0f, 1.0f, -3.0f})
        EXPECT_EQ(headingLikelihood(trapezium, FloorPose{FloorIndex{0}, 0, 0, 0, yaw}, unusable), 0.05f);
}

TEST(CompassLikelihood, TrapeziumOfTheHeadingDifference) {
    const TrapeziumSimilarity trapezium(-1.5707964f, -0.7853982f, 0.7853982f, 1.5707964f, 0.05f);
    constexpr float pi = std::numbers::pi_v<float>;
    // The value is 1 up to a quarter of pi and falls to the lower bound at half of pi. Halfway, at
    // 3/8 of pi, it is 0.5 and not 0.525, so the slope heads for 0 and 0.05 only cuts it off. A
    // difference of almost a full turn folds back to 0.1 and scores 1.
    const struct {
        float difference;
        float expected;
    } cases[] = {{pi / 4.0f, 1.0f},
                 {3.0f * pi / 8.0f, 0.5f},
                 {-3.0f * pi / 8.0f, 0.5f},
                 {pi / 2.0f, 0.05f},
                 {3.0f, 0.05f},
                 {2.0f * pi - 0.1f, 1.0f},
                 {-2.0f * pi + 0.1f, 1.0f},
                 {std::numeric_limits<float>::quiet_NaN(), 0.05f},
                 {std::numeric_limits<float>::infinity(), 0.05f}};
    for (const auto& c : cases) {
        // The yaw is 1 and the heading passed below is 1 plus the difference, so the function has
        // to subtract the two to arrive at the case's value.
        const FloorPose pose{FloorIndex{0}, 0.0f, 0.0f, 0.0f, 1.0f};
        EXPECT_NEAR(headingLikelihood(trapezium, pose, 1.0f + c.difference), c.expected, 1e-5f)
            << "difference " << c.difference;
    }
}
