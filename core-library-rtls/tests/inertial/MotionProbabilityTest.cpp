/*
 * Tests the chain that turns acceleration into a probability of movement. Trapezoid memberships
 * grade how strongly the signal varies, the on-foot and by-car estimators smooth those grades over
 * time, and MotionSensorFuser combines an on-foot probability with a still-or-moving label. The
 * SVM estimator joins these parts and is compared with a separately fed fuser. Estimators keep
 * state between calls, so each case builds its own.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "inertial/internal/FuzzyWindow.h"
#include "inertial/internal/MotionProbByCar.h"
#include "inertial/internal/MotionProbOnFoot.h"
#include "inertial/internal/MotionProbOnFootWithSVM.h"
#include "inertial/internal/MotionSensorFuser.h"

namespace {
const std::array<float, 3> kNoRate{};
// Identity quaternion with the real part last: device z is vertical, so a resting device reads
// 9.81 there.
const std::array<float, 4> kFlat{0, 0, 0, 1};
}  // namespace

TEST(InertialMotionProbability, TrapezoidMemberships) {
    // On the rising edge (0 + 0.2) / (0.4 + 0.2) = 1/3; on the falling edge below, (2.5 - 2) /
    // (2.5 - 1.5) = 0.5.
    EXPECT_NEAR(orbena::trapezoid(0, -0.2f, 0.4f, 1.5f, 2.5f), 1.0f / 3, 1e-6f);
    EXPECT_EQ(orbena::trapezoid(0, 0.1f, 0.5f, 1.5f, 2.5f), 0.0f);
    EXPECT_EQ(orbena::trapezoid(1, 0.1f, 0.5f, 1.5f, 2.5f), 1.0f);
    EXPECT_NEAR(orbena::trapezoid(2, 0.1f, 0.5f, 1.5f, 2.5f), 0.5f, 1e-6f);
    EXPECT_EQ(orbena::trapezoid(2.5f, 0.1f, 0.5f, 1.5f, 2.5f), 0.0f);
}

TEST(InertialMotionProbability, DeviceLyingStillGivesZero) {
    orbena::MotionProbOnFoot onFoot;
    float p = 1;
    for (int i = 0; i < 40; ++i) p = onFoot.receiveNewData({0, 0, 9.81f}, kNoRate, 0.06f, kFlat);
    EXPECT_TRUE(onFoot.votesInHand());
    EXPECT_EQ(p, 0.0f);
}

TEST(InertialMotionProbability, WalkingLikeSpreadRaisesTheEstimate) {
    orbena::MotionProbOnFoot onFoot;
    float p = 0;
    for (int i = 0; i < 200; ++i) {
        // 0.7 rad per 0.06 s is about 1.9 Hz, a usual step rate; the first axis sways at half of
        // that, once per pair of steps.
        const float bounce = 2.0f * std::sin(i * 0.7f);
        p = onFoot.receiveNewData({0.8f * std::sin(i * 0.35f), 0.9f * std::cos(i * 0.7f), 9.81f + bounce}, kNoRate,
                                  0.06f, kFlat);
    }
    EXPECT_GT(p, 0.5f);
}

TEST(InertialMotionProbability, PostureVoteSwitchesOnTheThirtyFirstCall) {
    orbena::MotionProbOnFoot onFoot;
    onFoot.receiveNewData({0, 9.81f, 0}, kNoRate, 0.06f, kFlat);
    EXPECT_FALSE(onFoot.votesInHand());

    orbena::MotionProbOnFoot votes;
    for (int i = 0; i < 40; ++i) votes.receiveNewData({0, 0, 9.81f}, kNoRate, 0.06f, kFlat);
    for (int i = 0; i < 30; ++i) votes.receiveNewData({0, 9.81f, 0}, kNoRate, 0.06f, kFlat);
    EXPECT_TRUE(votes.votesInHand());
    // The 40 flat calls still outnumber the 31 upright ones, so the switch shows that the answer
    // does not rest on a count over all calls.
    votes.receiveNewData({0, 9.81f, 0}, kNoRate, 0.06f, kFlat);
    EXPECT_FALSE(votes.votesInHand());
}

TEST(InertialMotionProbability, VehicleSpreadTable) {
    struct Case {
        float spread;
        float membership;
    };
    const Case cases[] = {{0.3f, 0.5f}, {0.5f, 1.0f}, {10.0f, 0.0f}, {0.05f, 0.0f}};
    for (const auto& c : cases) {
        // Alternating +s, -s vertical acceleration: once the window is full its spread is s.
        orbena::MotionProbByCar car;
        const auto sample = [&](int i) { return std::array<float, 3>{0, 0, 9.81f + (i % 2 ? c.spread : -c.spread)}; };
        float previous = 0;
        for (int i = 0; i < 16; ++i) previous = car.receiveNewData(sample(i), kNoRate, 0.06f, kFlat);
        // Sample 16 pushes out sample 0, which has the same sign, so the spread of the 16 values
        // stays s.
        const float next = car.receiveNewData(sample(16), kNoRate, 0.06f, kFlat);
        // Solves next = 0.94 * previous + 0.06 * membership for the membership; the time step of
        // 0.06 s is the smoothing weight.
        EXPECT_NEAR((next - 0.94f * previous) / 0.06f, c.membership, 1e-3f) << c.spread;
    }
    // From 0, one update whose window has spread 0.3 gives 0.03: one value v among 15 zeros
    // has spread v * sqrt(15) / 16.
    orbena::MotionProbByCar fromZero;
    const float v = 0.3f * 16 / std::sqrt(15.0f);
    // The result relies on a window that starts out filled with zeros. Spread 0.3 has membership
    // 0.5, and 0.06 * 0.5 = 0.03.
    EXPECT_NEAR(fromZero.receiveNewData({0, 0, 9.81f + v}, kNoRate, 0.06f, kFlat), 0.03f, 1e-5f);
    // Without attitude the vertical acceleration counts as 0.
    orbena::MotionProbByCar unknown;
    for (int i = 0; i < 20; ++i) EXPECT_EQ(unknown.receiveNewData({0, 0, 30.0f * (i % 2)}, kNoRate, 0.06f, {}), 0.0f);
}

TEST(InertialMotionProbability, FuserUpdateFromEvenOdds) {
    orbena::MotionSensorFuser fuser;
    fuser.handlePredictions(0.5f, 0.4f, 0.06f);
    // From odds of 1:1, a label of 0.4 counts as still and leaves 1:3, which is 0.25; the 0.875
    // below is 7:1 for moving.
    EXPECT_NEAR(fuser.getProbMovent(), 0.25f, 1e-6f);

    orbena::MotionSensorFuser split;
    split.updatePrediction(0.5f, 0.5f);  // five to five counts as moving
    EXPECT_NEAR(split.getProbMovent(), 0.875f, 1e-6f);
}

TEST(InertialMotionProbability, FuserTreatsALabelThatIsNotANumberAsStill) {
    orbena::MotionSensorFuser nanLabel, stillLabel;
    // Comparisons such as < and >= are false for NaN, so the way the threshold is written decides
    // which side it falls on.
    nanLabel.updatePrediction(0.5f, std::nanf(""));
    stillLabel.updatePrediction(0.5f, 0.0f);
    EXPECT_EQ(nanLabel.getProbMovent(), stillLabel.getProbMovent());
}

TEST(InertialMotionProbability, SvmEstimatorAnswersZeroWithoutAttitude) {
    orbena::MotionProbOnFootWithSVM svm;
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(svm.receiveNewData({std::sin(i * 0.4f), std::cos(i * 0.7f), 9.81f + 2 * std::sin(i * 0.7f)}, kNoRate,
                                     0.06f, {}),
                  0.0f);
    // Only the fused answer is held at zero; the on-foot estimator inside keeps running.
    EXPECT_GT(svm.latestOnFootProb(), 0.0f);
}

TEST(InertialMotionProbability, SvmEstimatorFeedsStillBeforeTheFirstLabel) {
    orbena::MotionProbOnFootWithSVM svm;
    orbena::MotionSensorFuser reference;
    for (int i = 0; i < 20; ++i) {
        const float p = svm.receiveNewData({0, 0, 9.81f}, kNoRate, 0.06f, kFlat);
        // Read after receiveNewData, so the reference gets the same on-foot probability that was
        // just fused, with 0 as the label.
        reference.handlePredictions(svm.latestOnFootProb(), 0, 0.06f);
        EXPECT_FLOAT_EQ(p, reference.getProbMovent());
    }
}
