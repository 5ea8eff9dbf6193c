/*
 * Pins down the yaw filter inside DeadReckoning: each test starts a fresh filter, feeds it
 * pedometer poses, server poses or a direct prediction, and checks the yaw, gain and variance that
 * this leaves behind.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "inertial/internal/DeadReckoning.h"

TEST(InertialDeadReckoning, FirstPedometerYawIsTakenWholeAndWrapped) {
    DeadReckoning dr;
    dr.setPedometerPose({3, 4, -0.5f}, 0);
    EXPECT_NEAR(dr.getPose().yaw, 2 * std::numbers::pi_v<float> - 0.5f, 1e-5f);
    EXPECT_EQ(dr.getPose().x, 0.0f);
    EXPECT_EQ(dr.getPose().y, 0.0f);
}

TEST(InertialDeadReckoning, FirstServerPoseMovesMostOfTheWay) {
    DeadReckoning dr;
    dr.setServerPose({10, 20, 0.6f});
    EXPECT_EQ(dr.getPose().x, 10.0f);
    EXPECT_EQ(dr.getPose().y, 20.0f);
    // The numbers fit a starting variance of 0.5 and a server variance of 0.1: gain 0.5 / 0.6, yaw
    // 0.6 * 0.8333 = 0.5, remaining variance (1 - 0.8333) * 0.5 = 0.0833.
    EXPECT_NEAR(dr.getGain(), 0.5f / 0.6f, 1e-6f);
    EXPECT_NEAR(dr.getPose().yaw, 0.5f, 1e-5f);
    EXPECT_NEAR(dr.getYawVariance(), 0.0833333f, 1e-6f);
}

TEST(InertialDeadReckoning, ServerYawIsReachedTheShortWay) {
    DeadReckoning dr;
    dr.predict(0, 0.1f);
    const float before = dr.getPose().yaw;
    dr.setServerPose({1, 1, 6.2f});
    // The turn toward 6.2 from 0.1 is -0.183 rad: the yaw wraps below 0 into [0, 2 pi).
    const float expected = 2 * std::numbers::pi_v<float> + before - dr.getGain() * 0.18318f;
    EXPECT_NEAR(dr.getPose().yaw, expected, 1e-4f);
}

TEST(InertialDeadReckoning, PedometerUpdatesGrowTheVarianceAndFollowTurns) {
    DeadReckoning dr;
    for (int i = 0; i < 10; ++i) dr.setPedometerPose({0, 0, 0.2f}, 0);
    // Ten updates add 0.001 each to the initial 0.5.
    EXPECT_NEAR(dr.getYawVariance(), 0.51f, 1e-6f);
    EXPECT_NEAR(dr.getPose().yaw, 0.2f, 1e-6f);  // equal poses: no further turn
    dr.setPedometerPose({0, 0, 0.5f}, 0);
    EXPECT_NEAR(dr.getPose().yaw, 0.5f, 1e-6f);
}
