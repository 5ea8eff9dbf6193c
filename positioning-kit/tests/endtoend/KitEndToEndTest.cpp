// The kit started as the product starts it, on virtual time, the raw-sensor walk driving the
// sensors through the sample building and its cloud on loopback: the delegate must hear the
// building found, then engine locations close to the walk's truth.
#include <gtest/gtest.h>

#include <algorithm>

#include "KitWalkRun.h"
#include "Location/OBNLocationDelegate.h"
#include "SampleBuildingDataset.h"
#include "TemporarySampleBuilding.h"

namespace {

constexpr std::uint32_t kWalkSeconds = 240;

TEST(KitEndToEndTest, AnEmptyRequestFindsTheBuildingByItsBeaconsAndFollowsTheWalk) {
    const TemporarySampleBuilding folder(SampleBuildingOptions::small(), "kit-end-to-end");
    const sensorwalk::KitWalkInput input = sensorwalk::sampleKitWalkInput(folder.building(), kWalkSeconds);
    const sensorwalk::KitWalkResult result = sensorwalk::runKitWalk(input);

    ASSERT_TRUE(result.errors.empty()) << result.errors.front().code;
    ASSERT_TRUE(result.detectedAt.has_value()) << "the building was never detected";
    // One 5 s detection cycle, then the model download and the engine's first answer.
    EXPECT_LT(*result.detectedAt, 15.0);
    ASSERT_TRUE(result.firstIndoorAt.has_value()) << "no indoor location arrived";
    EXPECT_LT(*result.firstIndoorAt, 30.0);
    EXPECT_EQ(result.firstIndoorBuilding, fixture::kSampleBuildingId);
    EXPECT_NE(std::find(result.states.begin(), result.states.end(), OBNLocationStateStarted), result.states.end());

    const sensorwalk::KitWalkScore score =
        sensorwalk::scoreKitWalk(result, input.truth, fixture::kSampleBuildingId, 20.0);
    RecordProperty("median_error_m", std::to_string(score.medianError));
    RecordProperty("right_floor_share", std::to_string(score.rightFloorShare));
    ASSERT_GT(score.scored, (kWalkSeconds - *result.firstIndoorAt - 20.0) * 0.5);
    // Loose bounds on one seeded walk.
    EXPECT_LT(score.medianError, 8.0);
    EXPECT_GT(score.rightFloorShare, 0.8);
}

}  // namespace
