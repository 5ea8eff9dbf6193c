/*
 * Checks the motion features against windows whose spectrum is known beforehand. A 40 x 7 matrix
 * goes through features(), which runs a fresh FeatureExtractor, and the tests look at single
 * entries of the 56 values that come back; psdEntropy and fft are also called directly. Column 6
 * holds the time steps, whose sum is the window's duration and so sets the frequency scale.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "inertial/internal/FeatureExtractor.h"

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// A 40-row window whose time steps are all dt; acceleration columns are cosines of the
// given number of cycles (0 means constant 0.5).
Eigen::MatrixXf window(int cycles0, int cycles1, int cycles2, float dt = 0.0625f) {
    Eigen::MatrixXf m = Eigen::MatrixXf::Zero(40, 7);
    const int cycles[3] = {cycles0, cycles1, cycles2};
    for (int i = 0; i < 40; ++i) {
        for (int c = 0; c < 3; ++c) m(i, c) = cycles[c] == 0 ? 0.5f : std::cos(2 * kPi * cycles[c] * i / 40.0f);
        m(i, 3) = 0.1f * i;
        m(i, 6) = dt;
    }
    return m;
}

std::vector<float> features(const Eigen::MatrixXf& m) {
    FeatureExtractor fe;
    fe.setDataMatrix(m);
    return fe.extractFeatures();
}

}  // namespace

TEST(InertialMotionFeatures, DominantFrequencyCountsItsBinOneLow) {
    const auto f = features(window(3, 2, 4));
    ASSERT_EQ(f.size(), 56u);
    // The window lasts 40 * 0.0625 = 2.5 s, so three cycles read as (3 - 1) / 2.5 = 0.8, two as
    // 0.4 and four as 1.2. f[18] is the first over the second, 0.8 / 0.4 = 2.
    EXPECT_NEAR(f[53], 0.8f, 1e-5f);  // k = 3, T = 2.5 s
    EXPECT_NEAR(f[54], 0.4f, 1e-5f);
    EXPECT_NEAR(f[55], 1.2f, 1e-5f);
    EXPECT_NEAR(f[18], 2.0f, 1e-5f);
    // A unit cosine that falls exactly on a bin sums to half the sample count, 40 / 2.
    EXPECT_NEAR(f[22], 20.0f, 1e-3f);  // |Re X0[3]|
}

TEST(InertialMotionFeatures, RatiosOfAZeroFrequencyAreZero) {
    const auto f = features(window(1, 3, 3));
    EXPECT_EQ(f[53], 0.0f);
    EXPECT_EQ(f[18], 0.0f);
    EXPECT_EQ(f[19], 0.0f);
}

TEST(InertialMotionFeatures, ZeroDenominatorFrequencyDividesByOneHundredth) {
    const auto f = features(window(4, 1, 4));
    EXPECT_NEAR(f[53], 1.2f, 1e-5f);
    // One cycle reads as (1 - 1) / 2.5 = 0, and 0.01 stands in as the divisor: 1.2 / 0.01 = 120.
    EXPECT_NEAR(f[18], 120.0f, 1e-3f);
    EXPECT_NEAR(f[19], 1.0f, 1e-5f);
}

TEST(InertialMotionFeatures, TiesKeepTheLowerBin) {
    Eigen::MatrixXf m = window(3, 2, 2);
    // Bins 3 and 5 have equal power; choosing bin 5 would give 1.6.
    for (int i = 0; i < 40; ++i) m(i, 0) = std::cos(2 * kPi * 3 * i / 40.0f) + std::cos(2 * kPi * 5 * i / 40.0f);
    EXPECT_NEAR(features(m)[53], 0.8f, 1e-5f);
}

TEST(InertialMotionFeatures, ConstantColumnsGiveZeroSpreadAndCorrelation) {
    const auto f = features(window(3, 0, 2));
    EXPECT_EQ(f[2], 0.0f);
    // A correlation with a constant column would divide zero by zero, so it has to be set to 0
    // explicitly.
    EXPECT_EQ(f[4], 0.0f);
    EXPECT_NEAR(f[8], 1.95f, 1e-4f);  // mean of 0.1 i
}

TEST(InertialMotionFeatures, EqualSpectrumHasEntropyLnTwenty) {
    std::vector<std::complex<float>> X(40, {3.0f, 1.0f});
    // The real parts all have magnitude 3 while the imaginary parts differ. The entropy is that of
    // 20 equal shares only if imaginary parts are ignored and half of the 40 bins is used.
    for (int k = 0; k < 40; k += 2) X[k] = {-3.0f, 0};
    EXPECT_NEAR(psdEntropy(X), std::log(20.0f), 1e-5f);
}

TEST(InertialMotionFeatures, EmptySpectrumHasZeroEntropyNotNaN) {
    EXPECT_EQ(psdEntropy(std::vector<std::complex<float>>(40)), 0.0f);
    std::vector<std::complex<float>> oneBin(40);
    oneBin[2] = {5, 0};
    // The single bin has share 1 and ln 1 = 0; empty bins need skipping, because 0 * ln 0 is NaN
    // in floating point.
    EXPECT_EQ(psdEntropy(oneBin), 0.0f);
    EXPECT_EQ(psdEntropy({}), 0.0f);
    Eigen::MatrixXf still = Eigen::MatrixXf::Zero(40, 7);
    still.col(6).setConstant(0.0625f);
    for (float v : features(still)) EXPECT_FALSE(std::isnan(v));
}

TEST(InertialMotionFeatures, FftIsTheFullUnscaledTransform) {
    Eigen::ArrayXf x(40);
    for (int i = 0; i < 40; ++i) x[i] = std::sin(0.3f * i) + 0.1f * i;
    const auto X = fft(x);
    ASSERT_EQ(X.size(), 40u);
    for (int k = 0; k < 40; ++k) {
        std::complex<double> naive = 0;
        for (int n = 0; n < 40; ++n) naive += double(x[n]) * std::polar(1.0, -2 * std::numbers::pi * k * n / 40);
        EXPECT_NEAR(X[k].real(), naive.real(), 1e-3) << k;
        EXPECT_NEAR(X[k].imag(), naive.imag(), 1e-3) << k;
    }
}

TEST(InertialMotionFeatures, MagnitudeAreasUseTheWindowTime) {
    Eigen::MatrixXf m = Eigen::MatrixXf::Zero(40, 7);
    m.col(0).setConstant(1.0f);
    m.col(5).setConstant(-2.0f);
    m.col(6).setConstant(0.0625f);
    const auto f = features(m);
    EXPECT_NEAR(f[0], 1.0f, 1e-5f);
    // The area sums absolute values: 40 * 2 * 0.0625 / 2.5 = 2.
    EXPECT_NEAR(f[17], 2.0f, 1e-5f);
}

TEST(InertialMotionFeatures, RejectsAWindowOfTheWrongShape) {
    FeatureExtractor fe;
    // The setter accepts the shape; the exception comes only from extractFeatures.
    fe.setDataMatrix(Eigen::MatrixXf::Zero(10, 7));
    EXPECT_THROW(fe.extractFeatures(), std::invalid_argument);
}
