/*
 * Checks the two similarity curves against values worked out from their formulas: a Gaussian
 * tabulated over level differences and a trapezium over angle differences. Each class answers for
 * one argument type, unsigned levels or float angles, and gives -1 for the other.
 */
#include <cmath>
#include <numbers>

#include <gtest/gtest.h>

#include "engine/model/PrecomputedGaussianSimilarity.h"
#include "engine/model/TrapeziumSimilarity.h"

TEST(GaussianSimilarityTest, TabulatesAllLevelDifferences) {
    const PrecomputedGaussianSimilarity similarity(5.0f);
    ASSERT_EQ(similarity.table().size(), 256u);
    EXPECT_EQ(similarity.similarity(70u, 70u), 1.0f);
    // 16 levels are 16 * 80 / 255 = 5.02 dB, about one sigma, so exp(-0.504) = 0.604. The next
    // check has its larger argument first, so the unsigned difference must not wrap.
    EXPECT_NEAR(similarity.similarity(100u, 116u), 0.604f, 1e-3f);
    EXPECT_NEAR(similarity.similarity(132u, 100u), 0.133f, 1e-3f);
    EXPECT_EQ(similarity.similarity(0u, 255u), similarity.table()[255]);
    // Differences above 255 use the last table entry instead of reading past the end.
    EXPECT_EQ(similarity.similarity(0u, 4000u), similarity.table()[255]);
    for (std::size_t k = 0; k < 256; ++k) {
        const double decibels = static_cast<double>(k) * 80.0 / 255.0;
        EXPECT_NEAR(similarity.table()[k], std::exp(-0.5 * (decibels / 5.0) * (decibels / 5.0)), 1e-6) << k;
    }
    EXPECT_EQ(similarity.similarity(1.0f, 1.0f), -1.0f);
}

TEST(TrapeziumSimilarityTest, BuildingCompassTrapezium) {
    const TrapeziumSimilarity similarity(-1.5707964f, -0.7853982f, 0.7853982f, 1.5707964f, 0.05f);
    const float pi = std::numbers::pi_v<float>;
    // The slopes run between 45 and 90 degrees down to 0, with 0.05 as the floor. At 67.5 degrees
    // the value is 0.5, and at 87.75 it is 2.25 / 45 = 0.05, where slope and floor meet. NaN also
    // gets the floor.
    const struct {
        float difference;
        float expected;
    } cases[] = {
        {0.0f, 1.0f},    {pi / 4, 1.0f},   {-pi / 4, 1.0f}, {3 * pi / 8, 0.5f},         {-3 * pi / 8, 0.5f},
        {pi / 2, 0.05f}, {-pi / 2, 0.05f}, {3.0f, 0.05f},   {87.75f * pi / 180, 0.05f}, {std::nanf(""), 0.05f}};
    for (const auto& c : cases) {
        EXPECT_NEAR(similarity.similarity(c.difference, 0.0f), c.expected, 1e-5f) << c.difference;
    }
    EXPECT_EQ(similarity.similarity(1u, 1u), -1.0f);
}
