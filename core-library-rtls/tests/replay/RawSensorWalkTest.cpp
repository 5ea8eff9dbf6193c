// The raw-sensor walk's motion against the tour it walks: the device turns when the walker does.
#include <algorithm>
#include <cmath>
#include <numbers>

#include <gtest/gtest.h>

#include "RawSensorWalk.h"
#include "TemporarySampleBuilding.h"

TEST(RawSensorWalkTest, TheMotionsHeadingKeepsUpWithEveryTurnOfTheTour) {
    const TemporarySampleBuilding sample(SampleBuildingOptions::small(), "raw-walk");
    RawWalkOptions options;
    options.seconds = 150;  // past the tour's first turns and straight stretches
    const RawSensorWalk walk = simulateRawSensorWalk(sample.building(), options);

    int turns = 0;
    double worst = 0.0;
    for (std::size_t second = 1; second < walk.seconds.size(); ++second) {
        const TruthPose& pose = walk.seconds[second].pose;
        turns += std::abs(std::remainder(pose.yaw - walk.seconds[second - 1].pose.yaw, 2 * std::numbers::pi)) > 0.1;
        const double expected = pose.yaw - sample.building().orientation;
        const double off = std::remainder(walk.compassAt(static_cast<double>(second)) - expected, 2 * std::numbers::pi);
        worst = std::max(worst, std::abs(off));
    }
    ASSERT_GE(turns, 2);
    EXPECT_LT(worst, 0.1) << "radians between the device's heading and the tour's at a whole second";
}
