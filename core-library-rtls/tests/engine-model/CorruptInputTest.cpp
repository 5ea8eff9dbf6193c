/*
 * Feeds damaged map, radio map and forest data to the loaders and checks that they refuse it with
 * an exception. Small valid files are built in memory, then cut short, patched in a single field
 * or overwritten at random before they are decoded. The last test damages a sample building on
 * disk and expects the error to name the file. The byte offsets used by the tests follow from the
 * contents of the valid files, so changing a builder means working out those offsets again.
 */
#include <filesystem>
#include <random>
#include <set>

#include <gtest/gtest.h>

#include "BinaryWriter.h"
#include "ModelFileWriters.h"
#include "TemporarySampleBuilding.h"
#include "engine/model/BuildingModelAssembly.h"
#include "engine/model/Forest.h"
#include "engine/model/MapFile.h"
#include "engine/model/ModelLoadError.h"
#include "engine/model/RadioMapFile.h"

namespace {

// Three non-zero cells in 6 rows give N = 3, which fixes the layout used later: 16 header bytes, 3
// value bytes and 12 column bytes put the row starts at 31.
std::vector<std::uint8_t> validMapFile() {
    FloorGrid grid = FloorGrid::Zero(6, 5);
    grid(0, 1) = 3;
    grid(2, 4) = 255;
    grid(5, 0) = 1;
    const float cellSize = 0.5f;
    return encodeMapFile(grid, &cellSize);
}

// Cells at 255 aren't stored, so the first record holds two cells and the second one. The records
// take 22 and 19 bytes after the 32-byte header, 73 in all.
std::vector<std::uint8_t> validRadioMap() {
    RadioMapRecord first{11, FloorGrid::Constant(3, 4, 255)};
    first.levels(0, 1) = 20;
    first.levels(2, 3) = 90;
    RadioMapRecord second{12, FloorGrid::Constant(3, 4, 255)};
    second.levels(1, 0) = 60;
    return encodeRadioMapFile(3, 4, 1.0f, 4.0f, {first, second});
}

// Each tree holds left children, right children, split variables and split values, with one entry
// per node. A node whose children are both 0 is a leaf, and its split value is then the class. In
// the second tree the root leads to nodes 1 and 2, and node 1 to nodes 3 and 4; children always
// have higher numbers than their parent.
SavedForest validSavedForest() {
    SavedForest forest;
    forest.orderedVariables.assign(3, true);
    forest.savedVariableCount = 3;
    forest.classValues = {0, 1};
    forest.trees = {SavedTree{{1, 0, 0}, {2, 0, 0}, {1, 0, 0}, {100, 0, 1}},
                    SavedTree{{1, 3, 0, 0, 0}, {2, 4, 0, 0, 0}, {2, 1, 0, 0, 0}, {50, 80, 1, 0, 1}}};
    return forest;
}

// The decoded grid is dropped, since the tests only ask whether decoding throws.
void decodeMapFile(const std::vector<std::uint8_t>& bytes) {
    float cellSize = 0.0f;
    MapFile::decode(bytes, true, "trainerMap_2.orbena", &cellSize);
}

void decodeForest(const std::vector<std::uint8_t>& bytes) {
    ForestClassification forest;
    forest.loadForestBytes(bytes, "ble.forest");
}

// Overwrites 8 bytes at `offset` with a little-endian value.
std::vector<std::uint8_t> patched(std::vector<std::uint8_t> bytes, std::size_t offset, std::uint64_t value,
                                  std::size_t width) {
    // Changes `width` bytes, lowest first: 0x10003 with width 4 is written as 03 00 01 00. `at`
    // throws on an offset outside the file, so a wrong offset in a test can't write past the
    // buffer.
    for (std::size_t i = 0; i < width; ++i) {
        bytes.at(offset + i) = static_cast<std::uint8_t>(value >> (8 * i));
    }
    return bytes;
}

// Every prefix fails, except those that end exactly between records.
template <typename Decode>
void expectEveryTruncationFails(const std::vector<std::uint8_t>& bytes, Decode decode,
                                std::set<std::size_t> wholeLengths = {}) {
    // The complete bytes must load first; otherwise the failures below could come from a bad
    // builder and not from the cut.
    ASSERT_NO_THROW(decode(bytes));
    for (std::size_t length = 0; length < bytes.size(); ++length) {
        // A radio map stores no record count, so a file that ends after its header (32) or after
        // the first record (54) is complete and has to load.
        if (wholeLengths.contains(length)) {
            EXPECT_NO_THROW(
                decode(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + static_cast<long>(length))));
            continue;
        }
        // The prefix is copied into a vector of exactly this length, so the decoder sees the cut
        // as the real end of its data.
        const std::vector<std::uint8_t> prefix(bytes.begin(), bytes.begin() + static_cast<long>(length));
        EXPECT_THROW(decode(prefix), ModelLoadError) << "length " << length;
    }
}

}  // namespace

TEST(CorruptInputTest, TruncatedFilesFailWithALoadError) {
    expectEveryTruncationFails(validMapFile(), decodeMapFile);
    // Header of 32 bytes; the first record holds 8 + 2 + 2 × 3 + 3 × 2 bytes.
    expectEveryTruncationFails(validRadioMap(), [](const auto& bytes) { RadioMapFile(bytes, "mu.ble"); }, {32, 54});
    expectEveryTruncationFails(encodeForestFile(validSavedForest()), decodeForest);
}

TEST(CorruptInputTest, InconsistentMapFilesFail) {
    // The row starts of the valid file are 0, 1, 1, 2, 2, 2. Row 1 starting at 7 goes past N = 3,
    // and row 2 starting at 0 falls behind row 1's 1. Column 5 is the first one outside a grid of
    // 5 columns.
    const auto valid = validMapFile();
    // Layout: rows@0, columns@4, cell size@8, N@12, 3 values@16, 3 columns@19, 6 row starts@31.
    const std::vector<std::vector<std::uint8_t>> cases = {
        patched(valid, 0, 0xFFFFFFFF, 4),   // negative rows
        patched(valid, 12, 0x7FFFFFFF, 4),  // count past the end
        patched(valid, 0, 0x7FFFFFFF, 4),   // huge grid
        patched(valid, 8, 0, 4),            // zero cell size
        patched(valid, 8, 0x7FC00000, 4),   // NaN cell size
        patched(valid, 8, 0x358637BD, 4),   // 1e-6 m cells: every nearest-cell search would be endless
        patched(valid, 19, 5, 4),           // column index outside the grid
        patched(valid, 19, 0xFFFFFFFF, 4),  // negative column index
        patched(valid, 31 + 4, 7, 4),       // row start past N
        patched(valid, 31 + 8, 0, 4),       // row starts going backwards
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        EXPECT_THROW(decodeMapFile(cases[i]), ModelLoadError) << "case " << i;
    }
}

TEST(CorruptInputTest, InconsistentRadioMapsFail) {
    // Rows and columns are stored in 4 bytes but must fit a signed 16-bit number. 0x10003 would
    // shrink to 3, the correct row count, so the check has to come before narrowing; 0xFFFF would
    // turn into -1.
    const auto valid = validRadioMap();
    // Header 32 bytes; first record: id@32, N@40 (2), levels@42, columns@44, row starts@48 (3 rows).
    const std::vector<std::vector<std::uint8_t>> cases = {
        patched(valid, 16, 0x10003, 4),  // rows beyond 16 bits
        patched(valid, 20, 0xFFFF, 4),   // negative columns
        patched(valid, 24, 0, 4),        // zero cell size
        patched(valid, 40, 0x7FFF, 2),   // count past the end
        patched(valid, 40, 0x8000, 2),   // negative count
        patched(valid, 44, 4, 2),        // column index outside the grid
        patched(valid, 48 + 2, 3, 2),    // row start past N
        patched(valid, 48, 0xFFFF, 2),   // negative row start
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        EXPECT_THROW(RadioMapFile(cases[i], "mu.ble"), ModelLoadError) << "case " << i;
    }
}

TEST(CorruptInputTest, RadioMapGridsAreCappedLikeFloorGrids) {
    // A header and one record without stored cells: the row starts alone make the file valid.
    const auto radioMapOf = [](std::int32_t rows, std::int32_t columns) {
        BinaryWriter writer;
        writer.put<std::int32_t>(-1).put<std::int32_t>(2).put<std::int32_t>(2).put<std::int32_t>(0);
        writer.put<std::int32_t>(rows).put<std::int32_t>(columns).put<float>(1.0f).put<float>(4.0f);
        writer.put<std::uint64_t>(11).put<std::int16_t>(0);
        // One start per row is required even with no cells stored. For 16384 rows the file is
        // 32810 bytes long yet declares over 67 million cells, so the limit can't be derived from
        // the file's size.
        writer.putAll<std::int16_t>(std::vector<std::int16_t>(static_cast<std::size_t>(rows), 0));
        return writer.bytes();
    };
    EXPECT_TRUE(RadioMapFile(radioMapOf(16384, 4096), "mu.ble").isValid());  // exactly 2^26 cells
    // One more column adds 16384 cells and crosses the limit, although both dimensions still fit
    // 16 bits.
    EXPECT_THROW(RadioMapFile(radioMapOf(16384, 4097), "mu.ble"), ModelLoadError);
}

TEST(CorruptInputTest, InconsistentForestsFail) {
    const auto cases = [] {
        std::vector<SavedForest> forests;
        SavedForest childPastEnd = validSavedForest();
        // The first tree has nodes 0 to 2, so 3 is the first number past the end.
        childPastEnd.trees[0].rightChildren[0] = 3;
        forests.push_back(childPastEnd);
        SavedForest loop = validSavedForest();
        // Walking such a tree would never reach a leaf, so it has to be refused while loading.
        loop.trees[1].leftChildren[1] = 1;  // a node that is its own child
        forests.push_back(loop);
        SavedForest backwards = validSavedForest();
        // Node 1 becomes a leaf and node 2 takes over as a parent with children 3 and 1. All the
        // numbers are in range; only the rule that a child comes after its parent is broken.
        backwards.trees[1].rightChildren[1] = 0;
        backwards.trees[1].leftChildren[1] = 0;
        backwards.trees[1].rightChildren[2] = 1;  // a child before its parent
        backwards.trees[1].leftChildren[2] = 3;
        forests.push_back(backwards);
        SavedForest oneSided = validSavedForest();
        // One child of 0 next to a real one is neither a leaf nor a split.
        oneSided.trees[0].leftChildren[0] = 0;
        forests.push_back(oneSided);
        SavedForest shortList = validSavedForest();
        // The four lists describe the same nodes, so they must have equal lengths.
        shortList.trees[0].splitValues.pop_back();
        forests.push_back(shortList);
        SavedForest noNodes = validSavedForest();
        noNodes.trees[0] = SavedTree{};
        forests.push_back(noNodes);
        SavedForest unknownVariable = validSavedForest();
        // The forest declares three variables, so 0 to 2 are the valid numbers.
        unknownVariable.trees[0].splitVariables[0] = 9;
        forests.push_back(unknownVariable);
        return forests;
    }();
    for (std::size_t i = 0; i < cases.size(); ++i) {
        EXPECT_THROW(decodeForest(encodeForestFile(cases[i])), ModelLoadError) << "case " << i;
    }

    const auto valid = encodeForestFile(validSavedForest());
    // Layout: response@0, tree count@8, flag count@16, 3 flags@24, variable count@27, type@35,
    // class count@39, 2 classes@47, first tree: child list count@63.
    EXPECT_THROW(decodeForest(patched(valid, 8, 1ull << 62, 8)), ModelLoadError);   // huge tree count
    EXPECT_THROW(decodeForest(patched(valid, 16, 1ull << 62, 8)), ModelLoadError);  // huge flag count
    // Class values take 8 bytes each, so this count times 8 wraps around in 64 bits. Counts have
    // to be checked against the remaining data before they are multiplied.
    EXPECT_THROW(decodeForest(patched(valid, 39, ~0ull, 8)), ModelLoadError);       // huge class count
    // A tree has exactly two child lists, left and right.
    EXPECT_THROW(decodeForest(patched(valid, 63, 3, 8)), ModelLoadError);           // three child lists
    EXPECT_THROW(decodeForest(patched(valid, 71, 1ull << 61, 8)), ModelLoadError);  // huge child count
}

TEST(CorruptInputTest, RandomDamageNeverEscapesAsAnythingButAnException) {
    // The fixed seed repeats the same damage on every run, so a failing round can be reproduced.
    std::mt19937_64 random(42);
    const std::vector<std::vector<std::uint8_t>> seeds = {validMapFile(), validRadioMap(),
                                                          encodeForestFile(validSavedForest())};
    for (int round = 0; round < 3000; ++round) {
        const auto& seed = seeds[round % 3];
        std::vector<std::uint8_t> bytes = seed;
        const int flips = 1 + static_cast<int>(random() % 4);
        for (int flip = 0; flip < flips; ++flip) {
            // Positions may repeat and a byte may be replaced by its own value, so some files stay
            // valid. Loading without an exception is therefore a legal outcome too.
            bytes[random() % bytes.size()] = static_cast<std::uint8_t>(random());
        }
        try {
            switch (round % 3) {
                case 0:
                    decodeMapFile(bytes);
                    break;
                case 1:
                    RadioMapFile(bytes, "mu.ble");
                    break;
                default: {
                    ForestClassification forest;
                    forest.loadForestBytes(bytes, "ble.forest");
                    DataChar row({}, 1, 2);
                    // A forest that loads must also be usable: walking each tree would expose a
                    // loop or a child outside the node lists that the loader had let through.
                    for (const auto& tree : forest.trees()) {
                        tree->classifyRows(row);
                    }
                }
            }
        } catch (const std::exception&) {
        }
    }
}

TEST(CorruptInputTest, DamagedSampleBuildingNamesTheBrokenFile) {
    const TemporarySampleBuilding sample;
    const SampleBuilding& building = sample.building();
    const std::string grid = building.floorPaths[1] + "trainerMap_2.orbena";
    // Half of the file remains, so it still exists and opens, and the failure has to come from
    // decoding it.
    std::filesystem::resize_file(grid, std::filesystem::file_size(grid) / 2);
    try {
        assembleBuildingModel(BuildingConfig(building.modelPath, building.floorPaths, 0));
        // Reached only when assembly succeeds; without it a missing exception would let the test
        // pass.
        FAIL() << "no error";
    } catch (const ModelLoadError& error) {
        // The whole path is expected, folder included, so the message tells which floor's file is
        // broken.
        EXPECT_NE(std::string(error.what()).find(grid), std::string::npos) << error.what();
    }
}
