/*
 * Checks that saved forests load as expected, that their trees send rows to the right leaf, and
 * that data tables flag values they cannot hold. A SavedForest is encoded to bytes and loaded,
 * then a table is passed to a tree's classifyRows, after which predictionOf and leafOf answer per
 * row. The tree keeps the results of the latest classifyRows call, so that call has to come first
 * and replaces earlier results. Loading shifts split variables to make up for the response column,
 * which the tables do not contain.
 */
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "ModelFileWriters.h"
#include "TestFolder.h"
#include "engine/model/Data.h"
#include "engine/model/Forest.h"

namespace {

// A forest of the given trees over `variables` ordered (or unordered) feature columns,
// saved with the response in column 0 so every split variable drops by one at load.
SavedForest forestOf(std::vector<SavedTree> trees, std::size_t variables, bool ordered = true) {
    SavedForest forest;
    forest.responseIndex = 0;
    // One flag for each saved column, the response included, hence one more than the number of
    // features.
    forest.orderedVariables.assign(variables + 1, ordered);
    forest.savedVariableCount = variables + 1;
    forest.classValues = {0, 1, 2};
    forest.trees = std::move(trees);
    return forest;
}

// One split on saved variable `variable` with `threshold`: left leaf class 0, right leaf class 1.
SavedTree stump(std::uint64_t variable, double threshold) {
    // The four lists run in parallel by node: left child, right child, split variable, and
    // threshold or leaf class. Node 0 leads to nodes 1 and 2, whose children of 0 mark them as
    // leaves.
    return {{1, 0, 0}, {2, 0, 0}, {variable, 0, 0}, {threshold, 0, 1}};
}

std::unique_ptr<ForestClassification> load(const SavedForest& saved) {
    auto forest = std::make_unique<ForestClassification>();
    forest->loadForestBytes(encodeForestFile(saved), "test.forest");
    return forest;
}

double classify(const Tree& tree, double value, std::size_t columns = 1, std::size_t column = 0) {
    DataDouble row({}, 1, columns);
    bool error = false;
    for (std::size_t c = 0; c < columns; ++c) {
        // The other columns hold 255, so a split that reads the wrong column sends a low test
        // value the wrong way.
        row.set(c, 0, 255, error);
    }
    row.set(column, 0, value, error);
    tree.classifyRows(row);
    return tree.predictionOf(0);
}

}  // namespace

TEST(ForestTest, LoadsTheSavedLayout) {
    const auto forest = load(forestOf({stump(1, 200), stump(2, 10)}, 2));
    EXPECT_EQ(forest->treeCount(), 2u);
    EXPECT_EQ(forest->trees().size(), 2u);
    // Loading does not fill the variable count, although an ordered flag is read for each of the
    // three saved columns.
    EXPECT_EQ(forest->variableCount(), 0u);
    EXPECT_EQ(forest->orderedVariables().size(), 3u);
    EXPECT_EQ(forest->classValues(), (std::vector<double>{0, 1, 2}));
    // Split variables lose the response column; leaves' 0 wraps and is never read.
    EXPECT_EQ(forest->trees()[1]->splitVariables()[0], 1u);
    EXPECT_EQ(forest->trees()[1]->splitVariables()[1], std::numeric_limits<std::uint64_t>::max());
}

TEST(ForestTest, SavedVariableCountZeroKeepsSplitVariables) {
    SavedForest saved = forestOf({stump(1, 200)}, 2);
    // A saved count of zero turns the shift off, so variable 1 stays 1 even with the response in
    // column 0.
    saved.savedVariableCount = 0;
    EXPECT_EQ(load(saved)->trees()[0]->splitVariables()[0], 1u);

    saved = forestOf({stump(1, 200)}, 2);
    saved.responseIndex = 2;  // only variables at or after the response shift
    EXPECT_EQ(load(saved)->trees()[0]->splitVariables()[0], 1u);
}

TEST(ForestTest, OrderedSplitsSendGreaterValuesRight) {
    const auto forest = load(forestOf({stump(1, 200)}, 1));
    const Tree& tree = *forest->trees()[0];
    EXPECT_EQ(classify(tree, 200), 0.0);
    EXPECT_EQ(classify(tree, 201), 1.0);
    EXPECT_EQ(classify(tree, 255), 1.0);  // no reading goes right of every lower threshold
    // A comparison with a value that is not a number is false, so the row does not go right.
    EXPECT_EQ(classify(tree, std::nan("")), 0.0);
    // The leaf belongs to the latest call, the one above, and node 1 is the left leaf.
    EXPECT_EQ(tree.leafOf(0), 1u);
}

TEST(ForestTest, UnorderedSplitsTestTheBitOfTheLevel) {
    // Six is 110 in binary, and level v tests bit v - 1. The fraction is cut off first, so 3.7
    // acts as level 3, while 0, negative levels and levels past 64 go left.
    const auto forest = load(forestOf({stump(1, 6)}, 1, false));  // bits 1 and 2: values 2 and 3 go right
    const Tree& tree = *forest->trees()[0];
    const struct {
        double value;
        double prediction;
    } cases[] = {{1, 0}, {2, 1}, {3, 1}, {4, 0}, {0, 0}, {-3, 0}, {3.7, 1}, {200, 0}, {std::nan(""), 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(classify(tree, c.value), c.prediction) << c.value;
    }
    const auto high = load(forestOf({stump(1, std::ldexp(1.0, 63))}, 1, false));
    EXPECT_EQ(classify(*high->trees()[0], 64), 1.0);  // level 63, the highest bit
    EXPECT_EQ(classify(*high->trees()[0], 65), 0.0);  // level 64 is past the bit set
}

TEST(ForestTest, RootLeafAndEmptyTables) {
    // A single node without children is root and leaf at once, so every row gets its class 2
    // without reading a column.
    const SavedTree leaf{{0}, {0}, {0}, {2}};
    const auto forest = load(forestOf({leaf}, 1));
    const Tree& tree = *forest->trees()[0];
    DataChar rows({}, 3, 1);
    tree.classifyRows(rows);
    for (std::uint64_t row = 0; row < 3; ++row) {
        EXPECT_EQ(tree.predictionOf(row), 2.0);
    }
    // An empty table also replaces the three results above, which is why leafOf(0) has no row to
    // answer for.
    tree.classifyRows(DataChar({}, 0, 1));
    EXPECT_THROW(tree.leafOf(0), std::out_of_range);
}

TEST(ForestTest, SplitOnAColumnOutsideTheTableThrows) {
    // Saved variable 3 becomes column 2 after the shift, but the table below has only columns 0
    // and 1.
    const auto forest = load(forestOf({stump(3, 1)}, 3));
    EXPECT_THROW(classify(*forest->trees()[0], 1, 2), std::out_of_range);
}

TEST(ForestTest, FileErrorsNameTheCause) {
    TestFolder folder;
    ForestClassification missing;
    try {
        missing.loadForest(folder.file("none.forest"));
        // Without this the test would pass silently if nothing were thrown.
        FAIL() << "no error";
    } catch (const std::runtime_error& error) {
        EXPECT_EQ(std::string(error.what()), "Could not read from input file: " + folder.file("none.forest") + ".");
    }

    SavedForest regression = forestOf({stump(1, 1)}, 1);
    regression.treeType = 2;
    ForestClassification wrongType;
    try {
        wrongType.loadForest(folder.write("regression.forest", encodeForestFile(regression)));
        FAIL() << "no error";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Wrong treetype. Loaded file is not a classification forest.");
    }
    EXPECT_TRUE(wrongType.classValues().empty());  // nothing after the tree type is read
}

TEST(DataTest, ByteCellsFlagValuesThatDoNotFit) {
    // The value 255 fits in a byte but is flagged all the same, so 254 is the largest clean
    // reading. A flagged value is still stored: 256 becomes 0 and -1 becomes 255.
    const struct {
        double value;
        double stored;
        bool flagged;
    } cases[] = {{0, 0, false},  {254, 254, false}, {255, 255, true},        {-1, 255, true},
                 {3.5, 3, true}, {256, 0, true},    {std::nan(""), 0, true}, {1e12, 255, true}};
    for (const auto& c : cases) {
        DataChar table({}, 2, 2);
        // The flag starts afresh for each case because set only raises it.
        bool error = false;
        table.set(1, 1, c.value, error);
        EXPECT_EQ(table.get(1, 1), c.stored) << c.value;
        EXPECT_EQ(error, c.flagged) << c.value;
    }
    DataChar table({}, 2, 3);
    bool error = true;
    // Here set takes the column first and get takes the row first, so the cell written as (2, 0)
    // is read back as (0, 2).
    table.set(2, 0, 7, error);
    EXPECT_TRUE(error);  // never cleared
    EXPECT_EQ(table.get(0, 2), 7.0);
    EXPECT_THROW(table.get(2, 0), std::out_of_range);
    EXPECT_THROW(table.set(3, 0, 1, error), std::out_of_range);
    EXPECT_EQ(DataDouble().columnCount(), 0u);
}
