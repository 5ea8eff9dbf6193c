/*
 * Checks the decoding of floor grid files and the questions asked of the loaded floors. The tests
 * build small grids, add them to a FloorMapSet with addFloorMap, and call updateExtent after the
 * last floor before reading the overall size. Grid rows count from the top while pose heights
 * count upward, so a row comes from subtracting y from the top limit; isNearPassable takes y
 * downward instead. Cells other than zero are passable, and their bits also limit the headings
 * that may be drawn.
 */
#include <cmath>
#include <numbers>
#include <set>

#include <gtest/gtest.h>

#include "BinaryWriter.h"
#include "ModelFileWriters.h"
#include "TestFolder.h"
#include "engine/model/FloorMapSet.h"
#include "engine/model/MapFile.h"
#include "engine/model/ModelLoadError.h"

namespace {

// A grid whose only passable cells are those listed, as (row, column, value).
FloorGrid gridWith(Eigen::Index rows, Eigen::Index columns,
                   std::initializer_list<std::tuple<int, int, std::uint8_t>> cells) {
    FloorGrid grid = FloorGrid::Zero(rows, columns);
    for (const auto& [row, column, value] : cells) {
        grid(row, column) = value;
    }
    return grid;
}

FloorMapSet setOf(const FloorGrid& grid, float cellSize) {
    FloorMapSet set;
    // The width in columns comes before the height in rows, the reverse of the grid's own row and
    // column order.
    set.addFloorMap(cellSize, grid, static_cast<float>(grid.cols()), static_cast<float>(grid.rows()));
    set.updateExtent();
    return set;
}

}  // namespace

TEST(MapFileTest, DecodesTheCompressedRowLayout) {
    // 2 x 3 grid, cells (0,0)=5 and (1,2)=7: rows, columns, N, values, columns, row starts.
    BinaryWriter writer;
    writer.put<std::int32_t>(2).put<std::int32_t>(3).put<std::int32_t>(2);
    writer.put<std::uint8_t>(5).put<std::uint8_t>(7);
    // These are the columns of the two stored values: 5 sits in column 0 and 7 in column 2.
    writer.put<std::int32_t>(0).put<std::int32_t>(2);
    // There is one start per row and no closing entry: row 0 begins at value 0 and row 1 at value
    // 1, and the value count N ends the last row.
    writer.put<std::int32_t>(0).put<std::int32_t>(1);
    writer.put<std::uint8_t>(0xEE);  // bytes after the row starts are not read
    const FloorGrid grid = MapFile::decode(writer.bytes(), false, "test", nullptr);
    EXPECT_EQ(grid, gridWith(2, 3, {{0, 0, 5}, {1, 2, 7}}));
}

TEST(MapFileTest, BothVersionsDifferOnlyByTheCellSize) {
    TestFolder folder;
    const FloorGrid grid = gridWith(4, 5, {{0, 4, 1}, {2, 0, 255}, {3, 3, 9}});
    const float cellSize = 0.2f;
    const auto first = encodeMapFile(grid, nullptr);
    const auto second = encodeMapFile(grid, &cellSize);
    // The second layout puts a four-byte cell size at bytes 8 to 11, right after the row and
    // column counts. Everything from byte 8 of the first file therefore reappears from byte 12 of
    // the second.
    ASSERT_EQ(second.size(), first.size() + 4);
    EXPECT_TRUE(std::equal(first.begin(), first.begin() + 8, second.begin()));
    EXPECT_TRUE(std::equal(first.begin() + 8, first.end(), second.begin() + 12));

    FloorGrid fromFirst;
    MapFile(folder.write("trainerMap.orbena", first)).readGrid(fromFirst);
    FloorGrid fromSecond;
    // The start value differs from 0.2, so a match below can only come from the file.
    float readCellSize = 1.0f;
    MapFile(folder.write("trainerMap_2.orbena", second)).readGridWithCellSize(fromSecond, readCellSize);
    EXPECT_EQ(fromFirst, grid);
    EXPECT_EQ(fromSecond, grid);
    EXPECT_EQ(readCellSize, 0.2f);
}

TEST(MapFileTest, EmptyAndMissingFiles) {
    TestFolder folder;
    FloorGrid grid = gridWith(1, 1, {{0, 0, 1}});
    // The grid holds one passable cell beforehand and must be resized to 3 by 2 and cleared,
    // although the file lists no cells.
    MapFile(folder.write("empty.orbena", encodeMapFile(FloorGrid::Zero(3, 2), nullptr))).readGrid(grid);
    EXPECT_EQ(grid, FloorGrid(FloorGrid::Zero(3, 2)));

    float cellSize = 0.25f;
    // A missing file does not throw. The grid still holds 3 by 2 cells from the read above and is
    // emptied.
    MapFile(folder.file("missing.orbena")).readGridWithCellSize(grid, cellSize);
    EXPECT_EQ(grid.size(), 0);
    EXPECT_EQ(cellSize, 0.25f);  // nothing read, nothing changed
}

TEST(FloorMapSetTest, AddsFloorsWithLimitsAndPassableCells) {
    const FloorGrid grid = gridWith(3, 4, {{0, 1, 1}, {0, 3, 2}, {2, 0, 3}});
    const FloorGrid empty;
    FloorMapSet set;
    set.addFloorMap(0.5f, grid, 4.0f, 3.0f);
    set.addFloorMap(0.5f, empty, 0.0f, 0.0f);
    set.updateExtent();

    const FloorMap& first = set.floors()[0];
    // The limits are last indices, not counts: 3 rows give 2 and 4 columns give 3. In metres at
    // 0.5 m per cell that is 1.5 across and 1.0 up.
    EXPECT_EQ(first.rowMax, 2.0f);
    EXPECT_EQ(first.columnMax, 3.0f);
    EXPECT_EQ(first.xMax, 1.5f);
    EXPECT_EQ(first.yMax, 1.0f);
    // An empty floor has -1 as its last row, but its limit in metres is held at 0.
    EXPECT_EQ(set.floors()[1].rowMax, -1.0f);
    EXPECT_EQ(set.floors()[1].xMax, 0.0f);
    EXPECT_EQ(set.mapWidth(), 1.5f);
    EXPECT_EQ(set.mapHeight(), 1.0f);
    // The width in cells is 1.5 / 0.5 = 3, one less than the four columns, because it is derived
    // from the limit.
    EXPECT_EQ(set.widthCells(), 3);
    EXPECT_EQ(set.heightCells(), 2);
    EXPECT_EQ(set.firstCellSize(), 0.5f);
    EXPECT_EQ(set.countPassableCells(), 3u);

    // Top row first, left to right; rows counted from the bottom.
    ASSERT_EQ(set.passableCells().size(), 3u);
    EXPECT_EQ(set.passableCells()[0].column, 1);
    // The top row is 2 - 0 = 2 rows above the bottom one.
    EXPECT_EQ(set.passableCells()[0].rowFromBottom, 2);
    EXPECT_EQ(set.passableCells()[1].column, 3);
    EXPECT_EQ(set.passableCells()[2].rowFromBottom, 0);
    EXPECT_EQ(set.passableCells()[2].floorIndex, 0);
}

TEST(FloorMapSetTest, WithoutFloorsTheExtentIsMinusOne) {
    FloorMapSet set;
    set.updateExtent();
    EXPECT_EQ(set.mapHeight(), -1.0f);
    EXPECT_EQ(set.mapWidth(), -1.0f);
    EXPECT_EQ(set.firstCellSize(), -1.0f);
    // Width and cell size are both -1 here, and their quotient is 1, so this value does not mean
    // that a cell exists.
    EXPECT_EQ(set.widthCells(), 1);
    EXPECT_FALSE(set.isNearPassable(1.0f, 1.0f, 5.0f));
    // A pose that names a floor outside the set is an error, while the search over all floors just
    // finds nothing.
    EXPECT_THROW(set.snapOnOwnFloor(FloorPose{FloorIndex{0}, 1.0f, 1.0f, 0.0f, 0.0f}), std::out_of_range);
}

TEST(FloorMapSetTest, RejectsGridsAPassableCellCannotAddress) {
    // The last of 65537 columns has index 65536, one more than 16 bits can hold.
    const FloorGrid wide = FloorGrid::Zero(1, 65537);
    FloorMapSet set;
    EXPECT_THROW(set.addFloorMap(1.0f, wide, 65537.0f, 1.0f), ModelLoadError);
    const FloorGrid small = FloorGrid::Zero(1, 1);
    // These floors take the indices 0 to 255, so the next one would need 256, which no longer fits
    // in a byte.
    for (int floor = 0; floor < 256; ++floor) {
        set.addFloorMap(1.0f, small, 1.0f, 1.0f);
    }
    EXPECT_THROW(set.addFloorMap(1.0f, small, 1.0f, 1.0f), ModelLoadError);
}

TEST(FloorMapSetTest, SnapKeepsAPassablePoseBitForBit) {
    const FloorGrid grid = gridWith(4, 4, {{3, 0, 1}});
    const FloorMapSet set = setOf(grid, 1.0f);
    const FloorPose pose{FloorIndex{0}, 0.5f, 0.0f, 7.0f, 2.5f};  // row trunc(3 − 0) = 3
    const FloorPose snapped = set.snapToPassable(set.floors()[0], pose, 5.0f);
    EXPECT_EQ(snapped.x, pose.x);
    EXPECT_EQ(snapped.y, pose.y);
    // The height survives only because the pose was not moved; a pose that is moved to another
    // cell gets z = 0.
    EXPECT_EQ(snapped.z, 7.0f);
    EXPECT_EQ(snapped.yaw, 2.5f);
    // x in (−cellSize, 0) truncates to column 0, inside the grid.
    EXPECT_EQ(set.snapToPassable(set.floors()[0], FloorPose{FloorIndex{0}, -0.5f, -0.5f, 1.0f, 0.0f}, 5.0f).z, 1.0f);
}

TEST(FloorMapSetTest, SnapSearchesRingsShorterThanTheRadius) {
    // 41 rows of 0.25 m; the start lies in row 39 and only row 20, reached by ring 19
    // (4.75 m) straight up, is passable.
    const float s = 0.25f;
    const FloorGrid grid = gridWith(41, 3, {{20, 1, 1}});
    const FloorMapSet set = setOf(grid, s);
    // With a last row of 40, y = 0.1 gives 40 - 0.4 = 39.6, so row 39, and x = 0.3 gives column 1.
    // Row 20 is then 19 rings away.
    const FloorPose start{FloorIndex{0}, 0.3f, 0.1f, 3.0f, 1.0f};
    const FloorPose found = set.snapToPassable(set.floors()[0], start, 5.0f);
    EXPECT_EQ(found.floorIndex, FloorIndex{0});
    EXPECT_FLOAT_EQ(found.y, 0.1f + 19 * s);
    EXPECT_FLOAT_EQ(found.x, 0.3f);
    EXPECT_EQ(found.z, 0.0f);
    EXPECT_EQ(found.yaw, 1.0f);

    // Ring 20 lies at 20 x 0.25 = 5.0 m, equal to the radius, and rings have to be shorter than
    // it.
    const FloorGrid farther = gridWith(41, 3, {{19, 1, 1}});  // needs ring 20: out of reach
    const FloorMapSet farSet = setOf(farther, s);
    EXPECT_TRUE(isNoPose(farSet.snapToPassable(farSet.floors()[0], start, 5.0f)));
    // A radius under two cells searches nothing.
    EXPECT_TRUE(isNoPose(set.snapToPassable(set.floors()[0], FloorPose{FloorIndex{0}, 0.3f, 9.5f, 0, 0}, 0.4f)));
}

TEST(FloorMapSetTest, SnapPrefersTheSmallestAngleFromNorth) {
    // Passable cells east and north of the start, both one ring away: north (angle 0) wins.
    const FloorGrid grid = gridWith(3, 3, {{0, 1, 1}, {1, 2, 1}});
    const FloorMapSet set = setOf(grid, 1.0f);
    // The start falls in row 1, column 1, which is blocked. The set has one floor, yet the pose
    // names floor 2: the search uses the map it is given and passes the index through.
    const FloorPose found = set.snapToPassable(set.floors()[0], FloorPose{FloorIndex{2}, 1.5f, 0.5f, 0, 0.5f}, 3.0f);
    EXPECT_EQ(found.floorIndex, FloorIndex{2});
    EXPECT_FLOAT_EQ(found.x, 1.5f);
    EXPECT_FLOAT_EQ(found.y, 1.5f);
}

TEST(FloorMapSetTest, CellBordersBelongToTheCellRightAndToTheRowWhoseLowerEdgeTheyAre) {
    // rowMax = 1, cell 1 m: y = 1.0 gives row trunc(1 − 1) = 0, y = 0.0 gives row 1.
    const FloorGrid grid = gridWith(2, 2, {{0, 1, 1}});
    const FloorMapSet set = setOf(grid, 1.0f);
    // A radius of one cell searches no rings, so these three results depend on the start cell
    // alone. Here x = 1.0 is already column 1, while 0.999 below is still column 0.
    EXPECT_FALSE(isNoPose(set.snapToPassable(set.floors()[0], FloorPose{FloorIndex{0}, 1.0f, 1.0f, 0, 1.0f}, 1.0f)));
    EXPECT_TRUE(isNoPose(set.snapToPassable(set.floors()[0], FloorPose{FloorIndex{0}, 0.999f, 1.0f, 0, 0}, 1.0f)));
    EXPECT_TRUE(isNoPose(set.snapToPassable(set.floors()[0], FloorPose{FloorIndex{0}, 1.0f, 0.0f, 0, 0}, 1.0f)));
}

TEST(FloorMapSetTest, NearPassableUsesDownwardY) {
    const FloorGrid grid = gridWith(11, 11, {{0, 5, 1}});  // top row, x in [5, 6)
    const FloorGrid blocked = FloorGrid::Zero(11, 11);
    FloorMapSet set;
    // The first floor is fully blocked, so a hit shows that the search goes on to later floors.
    set.addFloorMap(1.0f, blocked, 11.0f, 11.0f);
    set.addFloorMap(1.0f, grid, 11.0f, 11.0f);
    set.updateExtent();
    EXPECT_TRUE(set.isNearPassable(5.5f, 0.5f, 1.0f));  // yDown 0.5 is y 9.5: row 0
    // Here yDown 9.5 is y 0.5, which is row 9, far from the only passable cell in row 0.
    EXPECT_FALSE(set.isNearPassable(5.5f, 9.5f, 1.0f));
    EXPECT_TRUE(set.isNearPassable(5.5f, 2.0f, 5.0f));
}

TEST(FloorMapSetTest, RandomHeadingDrawsOnlyAllowedDirections) {
    // Bit 2 alone allows heading 0, and bits 0 and 4 allow the two quarter turns to either side.
    const FloorGrid grid = gridWith(1, 3, {{0, 0, 0b100}, {0, 1, 0b10001}});
    const FloorMapSet set = setOf(grid, 1.0f);
    KISS generator;
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(set.randomHeading(FloorIndex{0}, generator, 0.5f, 0.0f), 0.0);
    }
    std::set<double> seen;
    for (int i = 0; i < 50; ++i) {
        seen.insert(set.randomHeading(FloorIndex{0}, generator, 1.5f, 0.0f));
    }
    // Equality of the sets asks for both: each allowed heading was drawn at least once, and no
    // other was.
    EXPECT_EQ(seen, (std::set<double>{-std::numbers::pi / 2, std::numbers::pi / 2}));
    EXPECT_EQ(set.randomHeading(FloorIndex{0}, generator, 2.5f, 0.0f), 0.0);   // not passable
    EXPECT_EQ(set.randomHeading(FloorIndex{0}, generator, -3.0f, 0.0f), 0.0);  // outside
    // A position off the grid gives 0, but an unknown floor throws.
    EXPECT_THROW(set.randomHeading(FloorIndex{1}, generator, 0.5f, 0.0f), std::out_of_range);
}
