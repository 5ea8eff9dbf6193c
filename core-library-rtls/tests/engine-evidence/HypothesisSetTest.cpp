/*
 * Turns hand-placed particle clusters into pose hypotheses and checks the estimate drawn from
 * them. The fixture builds two open floors; a test adds clusters, normalises the weights and then
 * constructs a HypothesisSet from the particles and the maps. Expected positions are centres of 3
 * m coarse cells, not particle means, so a cluster's exact coordinates matter only through the
 * cell they fall in. The last tests cover the picking of the best hypothesis, the value grids and
 * a map smaller than one coarse cell.
 */
#include <cmath>
#include <numbers>
#include <vector>

#include <gtest/gtest.h>

#include "engine/model/FloorMapSet.h"
#include "engine/evidence/HypothesisSet.h"

namespace {

// Two 30 m x 30 m floors, passable everywhere: 10 x 10 coarse cells each.
class HypothesisSetTest : public testing::Test {
protected:
    // 121 samples at 0.25 m span 120 steps, so 30 m and exactly ten 3 m cells a side.
    HypothesisSetTest() : grid(FloorGrid::Constant(121, 121, 0xFF)) {
        floorMaps.addFloorMap(0.25f, grid, 121.0f, 121.0f);
        floorMaps.addFloorMap(0.25f, grid, 121.0f, 121.0f);
        floorMaps.updateExtent();
    }

    // Appends, so a test that starts a second case has to clear the particles first.
    void addCluster(std::uint32_t floor, float x, float y, int count, float yaw = 0.0f) {
        for (int k = 0; k < count; ++k)
            particles.push_back(Particle{1.0f, 1.0f, FloorPose{FloorIndex{floor}, x, y, 0.0f, yaw}});
    }

    // Divides by the current particle count, so it has to run after the last addCluster; otherwise
    // the weights would not sum to 1.
    void normalise() {
        for (auto& particle : particles) particle.normalizedWeight = 1.0f / static_cast<float>(particles.size());
    }

    FloorGrid grid;
    FloorMapSet floorMaps;
    std::vector<Particle> particles;
};

}  // namespace

TEST_F(HypothesisSetTest, OneCellGivesItsCentreAndTheOneCellSpread) {
    addCluster(1, 10.2f, 4.1f, 100, 0.5f);
    normalise();
    HypothesisSet hypotheses(particles, floorMaps);
    ASSERT_EQ(hypotheses.coarseWidthCells(), 10u);

    const PositionEstimate estimate = hypotheses.positionEstimate();

    EXPECT_EQ(estimate.pose.floorIndex, FloorIndex{1});
    // x 10.2 falls in cell 3, which covers 9 to 12 and has its centre at 10.5; y 4.1 falls in cell
    // 1, with its centre at 4.5.
    EXPECT_FLOAT_EQ(estimate.pose.x, 10.5f);
    EXPECT_FLOAT_EQ(estimate.pose.y, 4.5f);
    EXPECT_NEAR(estimate.pose.yaw, 0.5f, 1e-6f);
    // 2·sqrt(3/π) = 1.954. The two-cell region tested further down gives 2·sqrt(6/π), so this
    // spread grows with the square root of the cell count.
    EXPECT_NEAR(estimate.spread[0], 1.954f, 1e-3f);
    EXPECT_EQ(estimate.spread[0], estimate.spread[4]);
    EXPECT_FLOAT_EQ(estimate.spread[1], 0.01f);
    EXPECT_FLOAT_EQ(estimate.spread[8], 0.0f) << "one cell has no heading spread";
    ASSERT_EQ(hypotheses.currentHypotheses().size(), 1u);
    EXPECT_FLOAT_EQ(hypotheses.currentHypotheses()[0].score, 1.0f);
}

TEST_F(HypothesisSetTest, TwoEqualClustersAreBothKept) {
    addCluster(0, 4.0f, 4.0f, 100);
    addCluster(0, 22.0f, 4.0f, 100);
    normalise();
    HypothesisSet hypotheses(particles, floorMaps);

    const PositionEstimate estimate = hypotheses.positionEstimate();

    EXPECT_EQ(hypotheses.currentHypotheses().size(), 2u);
    // The cell centres are 4.5 and 22.5; equal scores put the pose midway at 13.5, 9 m from each.
    EXPECT_FLOAT_EQ(estimate.pose.x, 13.5f);
    EXPECT_FLOAT_EQ(estimate.pose.y, 4.5f);
    EXPECT_FLOAT_EQ(estimate.spread[0], 18.0f) << "twice the half distance";
}

TEST_F(HypothesisSetTest, ClustersUnderTheMinimumScoreAreDropped) {
    // Each cluster holds half the weight, as the two kept clusters of 100 do above, yet 20
    // particles are too few. The share of the weight alone therefore does not decide; 25 particles
    // in one cell pass below.
    addCluster(0, 4.0f, 4.0f, 20);
    addCluster(0, 22.0f, 22.0f, 20);
    normalise();
    HypothesisSet small(particles, floorMaps);
    const PositionEstimate none = small.rawEstimate();
    EXPECT_TRUE(small.currentHypotheses().empty());
    EXPECT_TRUE(isNoPose(none.pose));
    EXPECT_EQ(none.spread[0], 0.0f);

    particles.clear();
    addCluster(0, 4.0f, 4.0f, 25);
    normalise();
    HypothesisSet enough(particles, floorMaps);
    EXPECT_FLOAT_EQ(enough.rawEstimate().pose.x, 4.5f);
}

TEST_F(HypothesisSetTest, OnlyTheBestFloorContributes) {
    addCluster(0, 4.0f, 4.0f, 60);
    addCluster(1, 22.0f, 22.0f, 140);
    normalise();
    HypothesisSet hypotheses(particles, floorMaps);
    const PositionEstimate estimate = hypotheses.positionEstimate();
    EXPECT_EQ(estimate.pose.floorIndex, FloorIndex{1});
    // Both clusters are big enough to be kept by themselves. Mixing in floor 0 would pull x from
    // 22.5 towards 4.5.
    EXPECT_FLOAT_EQ(estimate.pose.x, 22.5f);
    for (const auto& hypothesis : hypotheses.currentHypotheses()) EXPECT_EQ(hypothesis.pose.floorIndex, FloorIndex{1});
}

TEST_F(HypothesisSetTest, AConnectedRegionIsOneHypothesisAtItsHeaviestCell) {
    // x 10 and x 13 lie in the neighbouring cells 3 and 4, which join into one region; the
    // position comes from cell 3, with 60 particles against 40.
    addCluster(0, 10.0f, 10.0f, 60, 0.0f);
    addCluster(0, 13.0f, 10.0f, 40, std::numbers::pi_v<float> / 2.0f);
    normalise();
    HypothesisSet hypotheses(particles, floorMaps);
    const PositionEstimate estimate = hypotheses.rawEstimate();

    ASSERT_EQ(hypotheses.currentHypotheses().size(), 1u);
    const Hypothesis& region = hypotheses.currentHypotheses()[0];
    EXPECT_EQ(region.cellCount, 2u);
    EXPECT_EQ(region.particleCount, 100u);
    EXPECT_FLOAT_EQ(estimate.pose.x, 10.5f);
    // Headings: the mean of 0 and π/2 is π/4, each cell π/4 away.
    EXPECT_NEAR(estimate.spread[8], std::pow(std::numbers::pi_v<float> / 4.0f, 2.0f), 1e-5f);
    // The pose's yaw weights the headings by particles, atan2(40, 60) ≈ 0.588, whereas the spread
    // above counts the two cells equally.
    EXPECT_NEAR(estimate.pose.yaw, std::atan2(40.0f, 60.0f), 1e-5f);
    EXPECT_NEAR(estimate.spread[0], 2.0 * std::sqrt(6.0 / std::numbers::pi), 1e-5);
}

TEST_F(HypothesisSetTest, ParticlesOffTheCoarseGridOrWithoutWeightAreNotBinned) {
    addCluster(0, -4.0f, 4.0f, 50);  // beyond the left edge
    addCluster(0, 4.0f, 31.0f, 50);  // beyond the last whole 3 m cell
    addCluster(2, 4.0f, 4.0f, 50);   // no such floor
    addCluster(0, 25.0f, 25.0f, 50);
    // The normalised weight set afterwards is still above zero, so it is the raw weight that keeps
    // these particles out.
    for (auto& particle : particles)
        if (particle.pose.x == 25.0f) particle.weight = 0.0f;
    normalise();
    HypothesisSet hypotheses(particles, floorMaps);
    EXPECT_TRUE(isNoPose(hypotheses.rawEstimate().pose));

    particles.clear();
    // -1 / 3 truncates to 0, while -4 / 3 above truncates to -1 and is off the grid.
    addCluster(0, -1.0f, 4.0f, 50);  // truncates to cell 0
    normalise();
    HypothesisSet nearEdge(particles, floorMaps);
    EXPECT_FLOAT_EQ(nearEdge.rawEstimate().pose.x, 1.5f);
}

TEST(BestHypothesis, FirstOfTheGreatestPositiveScore) {
    EXPECT_EQ(bestHypothesis({}), -1);
    // Default hypotheses have no positive score, so a list that is not empty can still give -1.
    std::vector<Hypothesis> list(3);
    EXPECT_EQ(bestHypothesis(list), -1);
    list[1].score = 0.4f;
    list[2].score = 0.4f;
    EXPECT_EQ(bestHypothesis(list), 1);
    list[0].score = -1.0f;
    list[2].score = 0.5f;
    EXPECT_EQ(bestHypothesis(list), 2);
}

TEST(FloorValueGrids, ZeroSizesAreReportedAndStillBuildTheFloors) {
    testing::internal::CaptureStdout();
    // The arguments are floors, rows and columns. A zero size leaves empty grids, but indexing by
    // floor still works.
    const FloorValueGrids grids(3, 0, 4);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Bad arguments");
    ASSERT_EQ(grids.size(), 3u);
    EXPECT_EQ(grids[2].size(), 0);

    testing::internal::CaptureStdout();
    const FloorValueGrids fine(1, 2, 3);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(fine[0].rows(), 2);
    EXPECT_EQ(fine[0].cols(), 3);
}

TEST(HypothesisSetOnATinyMap, BinsNothingAndSnapsTheZeroPose) {
    const FloorGrid grid = FloorGrid::Constant(9, 9, 0xFF);  // 2 m x 2 m
    FloorMapSet floorMaps;
    floorMaps.addFloorMap(0.25f, grid, 9.0f, 9.0f);
    floorMaps.updateExtent();
    // Fifty particles would be enough for a hypothesis; what is missing is a whole 3 m cell on a 2
    // m map.
    std::vector<Particle> particles(50, Particle{1.0f, 0.02f, FloorPose{FloorIndex{0}, 1.0f, 1.0f, 0.0f, 0.0f}});

    testing::internal::CaptureStdout();
    HypothesisSet hypotheses(particles, floorMaps);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Bad arguments"), std::string::npos);
    EXPECT_TRUE(isNoPose(hypotheses.positionEstimate().pose)) << "the origin cell is passable, so zero stays";
}
