/*
 * Tests the attitude filter step by step: it collects samples until it can align, then predicts
 * with the gyroscope and corrects with acceleration and field. Most tests therefore call init,
 * feed acceleration and, where used, the field, and then 64 gyro samples before the part they
 * check. The third init argument selects whether the magnetometer takes part, which changes both
 * alignment and bias handling. The last test covers the matrix inversion by itself.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "inertial/internal/Fusion.h"

using namespace orbenaSF;

namespace {

const vec3 kGravityUp{{0, 0, 9.81f}};
const vec3 kField{{0, 20, -40}};
const vec3 kNoRotation{{0.001f, -0.002f, 0.0005f}};

void feedGyro(Fusion& f, int count, const vec3& w = kNoRotation, float dt = 0.01f) {
    for (int i = 0; i < count; ++i) f.handleGyro(w, dt);
}

float quaternionLength(const vec<float, 4>& q) { return q.length(); }

}  // namespace

TEST(InertialAttitudeFilter, AlignsOnTheSixtyFourthGyroSampleAndPredictsOnlyAfter) {
    Fusion f;
    f.init(0.05f, 0.7f, true);
    f.handleAcc(kGravityUp, 0.05f);
    f.handleMag(kField, 0.05f);
    feedGyro(f, 63);
    EXPECT_FALSE(f.hasEstimate());
    feedGyro(f, 1);
    EXPECT_TRUE(f.hasEstimate());
    // Attitude and covariance are kept by value, so the next gyro sample cannot change what they
    // are compared with.
    const auto aligned = f.getAttitude();
    const mat66 covarianceAtAlignment = f.covariance();
    // Device lying flat and facing north: the attitude is the identity.
    EXPECT_NEAR(aligned[3], 1.0f, 1e-5f);
    // Right after alignment this covariance entry still equals the process noise; prediction makes
    // it grow from there.
    EXPECT_EQ(covarianceAtAlignment[0][0][0][0], f.processNoise()[0][0][0][0]);
    // Sample 65 is the first to be integrated: 0.5 rad/s for 0.01 s turns the attitude by 0.005
    // rad.
    feedGyro(f, 1, vec3{{0, 0, 0.5f}});
    EXPECT_GT(f.covariance()[0][0][0][0], covarianceAtAlignment[0][0][0][0]);
    EXPECT_NE(f.getAttitude()[2], aligned[2]);
}

TEST(InertialAttitudeFilter, WithoutMagnetometerAlignsWithoutFieldAndTakesDeviceYAsNorth) {
    Fusion f;
    f.init(0.1f, 0.5f, false);
    f.handleAcc(kGravityUp, 0.05f);
    feedGyro(f, 64);
    ASSERT_TRUE(f.hasEstimate());
    const auto R = f.getRotationMatrix();
    EXPECT_NEAR(R[1][1], 1.0f, 1e-5f);  // north row is device y
    EXPECT_NEAR(R[2][2], 1.0f, 1e-5f);
}

TEST(InertialAttitudeFilter, OutOfRangeAccelerationLeavesAlignmentCountsUntouched) {
    // One length too short and one too long for gravity; neither may count towards alignment.
    for (float length : {0.9f, 11.5f}) {
        Fusion f;
        f.init(0.05f, 0.7f, true);
        f.handleAcc(vec3{{0, 0, length}}, 0.05f);
        EXPECT_EQ(f.sampleCount(0), 0u) << length;
    }
}

TEST(InertialAttitudeFilter, RejectedMagneticFieldsStopTheCompassUntilAnAcceptedOne) {
    Fusion f;
    f.init(0.05f, 0.7f, true);
    f.handleAcc(kGravityUp, 0.05f);
    f.handleMag(kField, 0.05f);
    feedGyro(f, 64);
    ASSERT_TRUE(f.hasEstimate());
    const vec3 strong{{0, 75, 0}};
    f.handleMag(strong, 0.3f);
    EXPECT_FLOAT_EQ(f.magnetometerTimer(), 0.3f);
    // With the first rejection this makes 4 * 0.3 = 1.2 s. Rejected time adds up, and a single
    // accepted field restores reception.
    for (int i = 0; i < 3; ++i) f.handleMag(strong, 0.3f);
    EXPECT_FALSE(f.isReceivingMagnetometer());
    f.handleMag(kField, 0.05f);
    EXPECT_TRUE(f.isReceivingMagnetometer());
}

TEST(InertialAttitudeFilter, FieldParallelToGravityCountsAsOneSecondOfRejection) {
    Fusion f;
    f.init(0.05f, 0.7f, true);
    f.handleAcc(kGravityUp, 0.05f);
    f.handleMag(kField, 0.05f);
    feedGyro(f, 64);
    // At length 45 the field is about as strong as kField, so its direction causes the rejection:
    // parallel to gravity, it has no horizontal part to give a heading. One sample of 0.05 s is
    // enough.
    f.handleMag(vec3{{0, 0, -45}}, 0.05f);
    EXPECT_FALSE(f.isReceivingMagnetometer());
}

TEST(InertialAttitudeFilter, StepsKeepAUnitQuaternionWithNonNegativeW) {
    for (bool withMag : {false, true}) {
        Fusion f;
        f.init(0.05f, 0.7f, withMag);
        f.handleAcc(kGravityUp, 0.05f);
        f.handleMag(kField, 0.05f);
        feedGyro(f, 64);
        // 500 steps at 1.5 rad/s make about 7.5 rad, more than a full turn, so w would change sign
        // along the way if it were not kept non-negative.
        for (int i = 0; i < 500; ++i) {
            f.handleGyro(vec3{{0.3f, -0.2f, 1.5f}}, 0.01f);
            f.handleAcc(vec3{{0.5f, 0.2f, 9.7f}}, 0.05f);
            f.handleMag(kField, 0.05f);
            ASSERT_NEAR(quaternionLength(f.getAttitude()), 1.0f, 1e-5f);
            ASSERT_GE(f.getAttitude()[3], 0.0f);
        }
    }
}

TEST(InertialAttitudeFilter, WithoutMagnetometerBiasNeverMovesAndIsNotSubtracted) {
    Fusion f;
    // The starting bias is set before init, and the check after 100 updates expects exactly this
    // value.
    f.setInitialX1(vec3{{0.1f, 0, 0}});
    f.init(0.1f, 0.5f, false);
    f.handleAcc(kGravityUp, 0.05f);
    feedGyro(f, 64);
    for (int i = 0; i < 100; ++i) {
        f.handleGyro(vec3{{0, 0, 1}}, 0.01f);
        // The slight tilt gives the filter an error to correct on each update, which must not leak
        // into the bias.
        f.handleAcc(vec3{{0.3f, 0, 9.8f}}, 0.05f);
    }
    EXPECT_FLOAT_EQ(f.getBias()[0], 0.1f);
    // One radian about the vertical: the whole rate was applied.
    const auto q = f.getAttitude();
    // For a turn about z, z and w are the sine and cosine of half the angle, hence the factor 2.
    EXPECT_NEAR(2 * std::atan2(q[2], q[3]), 1.0f, 0.02f);
}

TEST(InertialAttitudeFilter, InvertUsesPartialPivoting) {
    mat33 a;
    // The zero in the first pivot position forces a row exchange; without it elimination would
    // divide by zero. The determinant is -7, so an inverse exists.
    a[0][0] = 0;
    a[0][1] = 2;
    a[0][2] = 1;
    a[1][0] = 1;
    a[1][1] = 0;
    a[1][2] = 0;
    a[2][0] = 3;
    a[2][1] = 1;
    a[2][2] = 4;
    const mat33 product = a * invert(a);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) EXPECT_NEAR(product[i][j], i == j ? 1.0f : 0.0f, 1e-5f);
}
