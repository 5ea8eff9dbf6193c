// The raw-sensor walk against the tour it walks: the device turns when the walker does, and an outdoor
// lead-in walks in from outside the west wall.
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
        // Counts seconds in which the yaw changed, so a turn spread over two seconds counts twice.
        turns += std::abs(std::remainder(pose.yaw - walk.seconds[second - 1].pose.yaw, 2 * std::numbers::pi)) > 0.1;
        // The tour's yaw includes the building's orientation and the compass heading does not, so
        // it is subtracted before comparing.
        const double expected = pose.yaw - sample.building().orientation;
        const double off = std::remainder(walk.compassAt(static_cast<double>(second)) - expected, 2 * std::numbers::pi);
        worst = std::max(worst, std::abs(off));
    }
    // Without turns in the walk, a small worst error would say nothing about keeping up with them.
    ASSERT_GE(turns, 2);
    EXPECT_LT(worst, 0.1) << "radians between the device's heading and the tour's at a whole second";
}

TEST(RawSensorWalkTest, AnOutdoorLeadInWalksInFromWestOfTheWallHearingBeaconsAndSatellites) {
    const TemporarySampleBuilding sample(SampleBuildingOptions::small(), "raw-walk-lead-in");
    RawWalkOptions options;
    options.seconds = 60;
    options.outdoorLeadInSeconds = 40;
    const RawSensorWalk walk = simulateRawSensorWalk(sample.building(), options);

    std::size_t outside = 0;
    std::size_t fixes = 0;
    for (const RawWalkSecond& second : walk.seconds) {
        // Stops at the first second indoors, so the counts cover the lead-in alone.
        if (second.pose.x >= 0.0f) break;
        ++outside;
        EXPECT_EQ(second.pose.floorIndex, 0u);
        EXPECT_FALSE(second.beacons.empty()) << "nothing heard through the wall at x " << second.pose.x;
        fixes += second.fix.has_value();
    }
    // At one metre a second from x = -39, second 38 is at -1 and second 39 at 0, which no longer
    // counts as outside.
    EXPECT_EQ(outside, 39u) << "seconds west of the wall, which is reached after 40 s";
    // 39 seconds hold 20 fixes only if the first has one: seconds 0, 2 and so on up to 38.
    EXPECT_EQ(fixes, 20u) << "a fix every other second outside";
    EXPECT_FLOAT_EQ(walk.seconds.front().pose.x, -39.0f);
    const TruthPose start = walkStart();
    // By second 47 the lead-in has joined the usual starting point of the tour.
    EXPECT_FLOAT_EQ(walk.seconds[47].pose.x, start.x);
    EXPECT_FLOAT_EQ(walk.seconds[47].pose.y, start.y);
}
