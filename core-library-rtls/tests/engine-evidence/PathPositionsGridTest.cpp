/*
 * Draws a planned path into one grid per floor and reads back a likelihood for a position.
 * rebuild() places points along the segments, marks and blurs their cells, and likelihood()
 * divides a cell by its floor's maximum. Path points measure y downwards while likelihood() takes
 * y upwards, so on these 10 m floors a point at 3 is looked up near 7.
 */
#include <gtest/gtest.h>

#include "engine/model/FloorMapSet.h"
#include "engine/evidence/PathPositionsGrid.h"

namespace {

// Two floors of 10 m x 10 m: path grids of 10 x 10 one-metre cells.
class PathPositionsGridTest : public testing::Test {
protected:
    // 41 samples at 0.25 m span 40 steps, which is 10 m.
    PathPositionsGridTest() : grid(FloorGrid::Constant(41, 41, 0xFF)) {
        floorMaps.addFloorMap(0.25f, grid, 41.0f, 41.0f);
        floorMaps.addFloorMap(0.25f, grid, 41.0f, 41.0f);
        floorMaps.updateExtent();
    }

    static PathPoint point(FloorIndex floor, float x, float yDown) {
        return PathPoint{FloorId{}, floor, x, yDown, 0.0f, 0.0f};
    }

    FloorGrid grid;
    FloorMapSet floorMaps;
};

}  // namespace

TEST_F(PathPositionsGridTest, APathMarksAndBlursItsCells) {
    PathPositionsGrid path(floorMaps, 1.0f);
    // 3.2 m apart: roundf gives 3, so one point, at the first end, on the second end's floor.
    path.rebuild({point(FloorIndex{0}, 2.0f, 3.0f), point(FloorIndex{1}, 5.2f, 3.0f)});

    ASSERT_EQ(path.floorGrids().size(), 2u);
    EXPECT_EQ(path.floorGrids()[1].rows(), 10);
    // y = 3 downwards is y = 7 upwards: row 9 - 7 = 2.
    EXPECT_EQ(path.floorGrids()[1](2, 2), 255) << "the blur saturates instead of wrapping";
    EXPECT_EQ(path.floorMaxima()[1], 255.0f);
    EXPECT_EQ(path.floorMaxima()[0], 0.0f);
    // 255 / (255 + 1e-6) is 1 within the tolerance; the small term keeps a floor without a path
    // from dividing 0 by 0.
    EXPECT_NEAR(path.likelihood(FloorIndex{1}, 2.5f, 7.5f), 1.0f, 1e-6f);
    // A side neighbour gets trunc(255 × e^-0.5 / (1 + 4 e^-0.5 + 4 e^-1)) = 31.
    EXPECT_NEAR(path.likelihood(FloorIndex{1}, 3.5f, 7.5f), 31.0f / 255.0f, 1e-6f);
    EXPECT_EQ(path.likelihood(FloorIndex{1}, 6.5f, 2.5f), 0.0f);
    // x 10.5 gives column 10, one past the last.
    EXPECT_EQ(path.likelihood(FloorIndex{1}, 10.5f, 7.5f), PathPositionsGrid::kOutsideLikelihood);
    EXPECT_EQ(path.likelihood(FloorIndex{2}, 2.5f, 7.5f), PathPositionsGrid::kOutsideLikelihood);
    EXPECT_EQ(path.likelihood(FloorIndex{0}, 2.5f, 7.5f), 0.0f) << "floor 0 has no path: 0 / (0 + 1e-6)";
}

TEST_F(PathPositionsGridTest, ShortSegmentsAddNothingAndLeaveTheGrids) {
    PathPositionsGrid path(floorMaps, 1.0f);
    path.rebuild({point(FloorIndex{0}, 2.0f, 3.0f)});
    // 1.4 m rounds to 1, which yields no point, whereas the 3.2 m segment above yields one. Until
    // some rebuild yields a point there are no grids, and lookups return the outside value.
    path.rebuild({point(FloorIndex{0}, 2.0f, 3.0f), point(FloorIndex{0}, 3.4f, 3.0f)});
    EXPECT_TRUE(path.floorGrids().empty());
    EXPECT_EQ(path.likelihood(FloorIndex{0}, 2.5f, 7.5f), PathPositionsGrid::kOutsideLikelihood);

    path.rebuild({point(FloorIndex{0}, 1.0f, 1.0f), point(FloorIndex{0}, 8.0f, 1.0f)});
    const auto before = path.floorGrids();
    // A path too short to yield points keeps the previous one; it does not clear it.
    path.rebuild({point(FloorIndex{0}, 5.0f, 5.0f), point(FloorIndex{0}, 5.5f, 5.0f)});
    EXPECT_EQ(path.floorGrids(), before);
}

TEST_F(PathPositionsGridTest, ARebuildReplacesTheOldPathAndSkipsUnknownFloors) {
    PathPositionsGrid path(floorMaps, 1.0f);
    path.rebuild({point(FloorIndex{0}, 1.0f, 1.0f), point(FloorIndex{0}, 8.0f, 1.0f)});
    EXPECT_GT(path.likelihood(FloorIndex{0}, 1.5f, 9.5f), 0.9f);

    // Points take the floor of their segment's second end: the first segment goes to the unknown
    // floor, the second to floor 7, and the third runs from x 20 to 30 on floor 0, beyond the 10 m
    // edge. Points were produced, so the grids are renewed although nothing is marked.
    path.rebuild({point(FloorIndex{0}, 1.0f, 5.0f), point(kUnknownFloorIndex, 4.0f, 5.0f),
                  point(FloorIndex{7}, 20.0f, 5.0f), point(FloorIndex{0}, 30.0f, 5.0f)});
    EXPECT_EQ(path.likelihood(FloorIndex{0}, 1.5f, 9.5f), 0.0f) << "the old path is gone";
    EXPECT_EQ(path.floorMaxima()[0], 0.0f) << "every new point lies on an unknown floor or off the grid";
}

TEST(PathPositionsGridOnATinyMap, ZeroSizedGridsScoreTheOutsideValue) {
    const FloorGrid grid = FloorGrid::Constant(1, 1, 0xFF);  // extent 0 m x 0 m
    FloorMapSet floorMaps;
    floorMaps.addFloorMap(0.25f, grid, 1.0f, 1.0f);
    floorMaps.updateExtent();
    PathPositionsGrid path(floorMaps, 1.0f);

    testing::internal::CaptureStdout();
    // The 4 m segment is long enough to yield points, so the rebuild gets as far as creating the
    // zero-sized grids.
    path.rebuild(
        {PathPoint{FloorId{}, FloorIndex{0}, 0.0f, 0.0f, 0, 0}, PathPoint{FloorId{}, FloorIndex{0}, 4.0f, 0.0f, 0, 0}});
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Bad arguments");
    EXPECT_EQ(path.likelihood(FloorIndex{0}, 0.0f, 0.0f), PathPositionsGrid::kOutsideLikelihood);
}

TEST_F(PathPositionsGridTest, CoordinatesFarOffTheMapMarkAndScoreNothing) {
    PathPositionsGrid path(floorMaps, 1.0f);
    // Converting 1e30 to an integer is undefined in C++, so such a coordinate has to be rejected
    // while it is still a float.
    constexpr float huge = 1e30f;
    // Densified points run out to 1e30 in both directions; only those on the map are marked.
    path.rebuild({point(FloorIndex{0}, 5.0f, 3.0f), point(FloorIndex{0}, 5.0f, huge), point(FloorIndex{0}, -huge, 3.0f),
                  point(FloorIndex{0}, 5.0f, 3.0f)});
    ASSERT_EQ(path.floorGrids().size(), 2u);
    EXPECT_EQ(path.floorMaxima()[0], 255.0f) << "the first point is marked";
    for (const auto& [x, y] : {std::pair{5.0f, huge}, std::pair{5.0f, -huge}, std::pair{huge, 5.0f},
                               std::pair{-huge, 5.0f}, std::pair{-1.0f, 5.0f}}) {
        EXPECT_EQ(path.likelihood(FloorIndex{0}, x, y), PathPositionsGrid::kOutsideLikelihood) << x << ", " << y;
    }
    // -0.5 truncates to 0, but the -1 tested above stays -1 and is outside.
    EXPECT_EQ(path.likelihood(FloorIndex{0}, -0.5f, -0.5f), 0.0f) << "truncation still puts it in the corner cell";
}
