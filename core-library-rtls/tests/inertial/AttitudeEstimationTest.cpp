/*
 * Drives the orientation code from angle and quaternion helpers up to the full sensor fusion,
 * using made-up readings of a device that lies still or turns about the vertical. The fusion tests
 * first call settle, because attitude and compass state mean little until the filters have an
 * estimate. After that they change one input and look at its effect on yaw, compass trust or
 * phone-in-hand. The remaining tests do the same for the simpler estimators, where an all-zero
 * quaternion stands for no attitude yet.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "inertial/internal/AngleUtils.h"
#include "inertial/internal/Geomagnetic.h"
#include "inertial/internal/OrientationCarOnlyAcc.h"
#include "inertial/internal/QualityKFmag.h"
#include "inertial/internal/QuaternionUtils.h"
#include "inertial/internal/SensorFusion.h"

namespace {
constexpr float kTwoPi = 2 * std::numbers::pi_v<float>;

// Feeds a device lying still (face up or down) until both filters have an estimate.
void settle(orbenaSF::SensorFusion& sf, float z, int accuracy = 3, float seconds = 2.0f) {
    const int samples = static_cast<int>(seconds / 0.01f);
    for (int i = 0; i < samples; ++i) {
        sf.handleGyro({0, 0, 0.0001f, 0, 0, 0}, 0.01f);
        // The field's z flips with gravity, as it would for a device turned over, so the angle
        // between the two stays plausible in both positions.
        sf.handleMagneticField({0, 20, -40 * (z > 0 ? 1.0f : -1.0f)}, accuracy, 0.01f);
        sf.handleAcceleration({0, 0, z}, 0.01f);
    }
}
}  // namespace

TEST(InertialAngleUtils, WrapsAndDiffersTheShortWay) {
    // The result is second minus first, wrapped: -6 + 6.2832 = 0.2832.
    EXPECT_NEAR(AngleUtils::difference(3.0f, -3.0f), 0.2832f, 1e-3f);
    EXPECT_NEAR(AngleUtils::angle2range(4.0f), 4.0f - kTwoPi, 1e-5f);
    EXPECT_NEAR(AngleUtils::angle2range0_2PI(-0.5f), kTwoPi - 0.5f, 1e-5f);
    EXPECT_NEAR(AngleUtils::angle2range0_2PI(7.0f), 7.0f - kTwoPi, 1e-5f);
}

TEST(InertialAngleUtils, HugeOrInfiniteAnglesReturnInsteadOfLoopingForever) {
    EXPECT_TRUE(std::isnan(AngleUtils::angle2range(-INFINITY)));
    EXPECT_TRUE(std::isnan(AngleUtils::angle2range0_2PI(-INFINITY)));
    // Near 1e12 neighbouring floats are 65536 apart, so adding 2π changes nothing and a loop that
    // wraps step by step would not end.
    const float wrapped = AngleUtils::angle2range0_2PI(-1e12f);
    EXPECT_GE(wrapped, 0.0f);
    EXPECT_LT(wrapped, kTwoPi);
}

TEST(InertialQuaternionUtils, MatrixAndQuaternionRoundTrip) {
    EXPECT_EQ(QuaternionUtils::matrixToQuat({1, 0, 0, 0, 1, 0, 0, 0, 1}), (std::array<float, 4>{0, 0, 0, 1}));
    // q and -q describe the same rotation. quat2Mat also rewrites its argument so that w, the last
    // element, is not negative.
    std::array<float, 4> q{0, 0, 0, -1};
    EXPECT_EQ(QuaternionUtils::quat2Mat(q), (std::array<float, 9>{1, 0, 0, 0, 1, 0, 0, 0, 1}));
    EXPECT_EQ(q, (std::array<float, 4>{0, 0, 0, 1}));
    // A quarter turn about z survives the round trip.
    std::array<float, 4> turn{0, 0, std::sin(0.7854f), std::cos(0.7854f)};
    const auto R = QuaternionUtils::quat2Mat(turn);
    const auto back = QuaternionUtils::matrixToQuat(std::vector<float>(R.begin(), R.end()));
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(back[i], turn[i], 1e-5f);
    // A counter-clockwise quarter turn gives a negative value here, so callers who want yaw
    // growing counter-clockwise must negate it.
    EXPECT_NEAR(orbena::estimateYaw(turn), -1.5708f, 1e-4f);
}

TEST(InertialQuaternionUtils, VerticalLinearAcceleration) {
    std::array<float, 4> flat{0, 0, 0, 1};
    EXPECT_FLOAT_EQ(QuaternionUtils::getVerticalLinearAcc({0, 0, 9.81f}, flat), 0.0f);
    // With no attitude the vertical is unknown, so the answer is 0 whatever the acceleration.
    std::array<float, 4> unknown{};
    EXPECT_FLOAT_EQ(QuaternionUtils::getVerticalLinearAcc({3, 4, 20}, unknown), 0.0f);
    // 11.81 - 9.81 leaves 2 m/s² upwards.
    EXPECT_NEAR(QuaternionUtils::getVerticalLinearAcc({0, 0, 11.81f}, flat), 2.0f, 1e-5f);
}

TEST(InertialSensorFusion, TracksATurnAboutTheVertical) {
    orbenaSF::SensorFusion sf;
    settle(sf, 9.81f);
    const float start = sf.getYaw();
    for (int i = 0; i < 110; ++i) {  // 1 s at 1 rad/s, then still until the next filter update
        sf.handleGyro({0, 0, i < 100 ? 1.0f : 0.0f, 0, 0, 0}, 0.01f);
        sf.handleAcceleration({0, 0, 9.81f}, 0.01f);
    }
    // The wrapped difference is used because yaw may cross ±π during the turn.
    EXPECT_NEAR(AngleUtils::difference(start, sf.getYaw()), 1.0f, 0.03f);
}

TEST(InertialSensorFusion, AccumulatedTimeBeyondATenthIsDropped) {
    orbenaSF::SensorFusion sf;
    settle(sf, 9.81f);
    const auto before = sf.getAttitude();
    // This turn would add 0.1 rad if it were applied, far above the tolerance of 1e-6 below.
    sf.handleGyro({0, 0, 2.0f, 0, 0, 0}, 0.05f);
    sf.handleAcceleration({0, 0, 9.81f}, 0.12f);  // past 0.1 s: no filter update
    EXPECT_NEAR(sf.getYaw(), -orbena::estimateYaw(before), 1e-6f);
}

TEST(InertialSensorFusion, CompassIsTrustedOnlyWithGoodAccuracyFaceUpAndFieldsReceived) {
    orbenaSF::SensorFusion good;
    settle(good, 9.81f);
    EXPECT_TRUE(good.isCompassCorrect());

    orbenaSF::SensorFusion lowAccuracy;
    settle(lowAccuracy, 9.81f, 1);
    EXPECT_FALSE(lowAccuracy.isCompassCorrect());

    orbenaSF::SensorFusion faceDown;
    settle(faceDown, -9.81f);
    EXPECT_FALSE(faceDown.isPhoneInHand());
    EXPECT_FALSE(faceDown.isCompassCorrect());

    // The field now has length 90 instead of about 45. Trust is lost after 25 samples of 0.05 s,
    // 1.25 s in all, even though the accuracy is still 3.
    for (int i = 0; i < 25; ++i) good.handleMagneticField({0, 90, 0}, 3, 0.05f);
    EXPECT_FALSE(good.isCompassCorrect());
}

TEST(InertialQualityKFmag, DisagreementSetsQualityAndUnstableState) {
    QualityKFmag q;
    q.handleWKFmag(0.0f, 0.5f);
    q.handleWKFag(0.05f, 0.5f);
    // 0.05 rad is 2.865 degrees, and 1 - 2.865 / 6 = 0.5225.
    EXPECT_NEAR(q.quality(), 0.5225f, 1e-3f);
    EXPECT_TRUE(q.isKFmagStable());

    q.handleWKFmag(0.0f, 0.5f);
    // 0.2 rad is about 11.5 degrees, beyond the 6 degree limit, so the state turns unstable.
    q.handleWKFag(0.2f, 0.5f);
    EXPECT_FALSE(q.isKFmagStable());
    q.handleWKFag(0.0f, 0.5f);   // hold-off 2 -> 1
    q.handleWKFag(0.0f, 0.5f);   // hold-off 1 -> 0
    q.handleWKFmag(0.0f, 0.5f);  // perfect agreement leaves the state as it is
    EXPECT_FALSE(q.isKFmagStable());
    EXPECT_EQ(q.quality(), 1.0f);
    // Recovery needs a small disagreement that is not zero, once the hold-off has run out.
    q.handleWKFmag(0.05f, 0.5f);
    q.handleWKFag(0.0f, 0.5f);  // within 6 degrees: stable again
    EXPECT_TRUE(q.isKFmagStable());
}

TEST(InertialGeomagnetic, FieldOutsideRangeNeverGivesAnAttitude) {
    orbena::Geomagnetic g;
    for (int i = 0; i < 50; ++i) {
        g.handleAcceleration({0, 0, 9.81f}, 0.02f);
        g.handleMagneticField({0, 110, 0}, 3, 0.02f);
    }
    // Acceleration alone does not produce an attitude here; a field of length 110 is ignored,
    // however often it arrives.
    EXPECT_EQ(g.getAttitude(), (std::array<float, 4>{}));
    EXPECT_FALSE(g.isPhoneInHand());
}

TEST(InertialGeomagnetic, YawFollowsTheFieldFromTheFirstReference) {
    orbena::Geomagnetic g;
    for (int i = 0; i < 100; ++i) {
        g.handleAcceleration({0, 0, 9.81f}, 0.02f);
        g.handleMagneticField({0, 20, -40}, 3, 0.02f);
    }
    EXPECT_NEAR(g.getYaw(), 0.0f, 1e-4f);
    EXPECT_TRUE(g.isCompassCorrect());
    // The device turned 0.5 rad counter-clockwise: the field turns the other way in device axes.
    for (int i = 0; i < 300; ++i) {
        g.handleAcceleration({0, 0, 9.81f}, 0.02f);
        // Only the horizontal direction changes, to about (9.6, 17.6). Length and dip stay the
        // same, so the field is still accepted.
        g.handleMagneticField({20 * std::sin(0.5f), 20 * std::cos(0.5f), -40}, 3, 0.02f);
    }
    EXPECT_NEAR(g.getYaw(), 0.5f, 0.01f);
}

TEST(InertialOrientationCarOnlyAcc, AttitudeOnlyAfterAStillPhase) {
    orbena::OrientationCarOnlyAcc car;
    EXPECT_EQ(car.getAttitude(), (std::array<float, 4>{}));
    // Ten seconds of unchanging acceleration, about 9.81 m/s² long, make up the still phase.
    for (int i = 0; i < 500; ++i) car.handleAcceleration({0.5f, 0.1f, 9.8f}, 0.02f);
    EXPECT_NE(car.getAttitude(), (std::array<float, 4>{}));
    EXPECT_FALSE(car.isCompassCorrect());
    EXPECT_GT(car.getGravity()[2], 0.0f);
}
