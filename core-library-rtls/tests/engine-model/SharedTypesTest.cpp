/*
 * Pins the arithmetic of the engine's small value helpers with inputs that can be checked by hand:
 * random draws, level mapping, yaw folding, smoothing, pose and conversion checks, and particle
 * ordering. The tests share no state, so each builds its own objects and can run alone. Many
 * inputs sit on edges where careless arithmetic would overflow, divide by zero or compare NaN. The
 * generator is held both to fixed first outputs and to a long run of its recurrence, which catches
 * errors that show up late.
 */
#include <cmath>
#include <cstdint>
#include <limits>

#include <gtest/gtest.h>

#include "engine/filter/ExpSmoother.h"
#include "engine/model/FloorPose.h"
#include "engine/model/KISS.h"
#include "engine/model/NumericConversions.h"
#include "engine/filter/ParticleOrdering.h"
#include "engine/evidence/SignalLevel.h"
#include "engine/model/YawFolding.h"

TEST(KissTest, StartsFromThePublishedSeeds) {
    KISS generator;
    // Reference values computed independently from the published recurrence.
    const std::uint32_t expected[] = {2079675107u, 4185567647u, 2837635843u, 1057683632u, 1715709901u};
    for (std::uint32_t value : expected) {
        EXPECT_EQ(generator.next(), value);
    }
}

TEST(KissTest, FollowsTheRecurrenceOverAMillionDraws) {
    // The recurrence as published, its multiply-with-carry halves kept apart; uniform draws as the
    // draw times 2^-32 rounded once from double.
    std::uint32_t x = 123456789u, y = 362436000u, z = 521288629u, c = 7654321u;
    KISS generator;
    // Runs in lockstep with the other generator: each gives one draw per round, so both must match
    // the same value.
    KISS uniforms;
    std::uint32_t mismatches = 0;
    for (int k = 0; k < 1000000; ++k) {
        x = 69069u * x + 12345u;
        y ^= y << 13;
        y ^= y >> 17;
        y ^= y << 5;
        // The ull suffix forces 64-bit arithmetic. The product plus carry stays below 2^62, so
        // nothing is lost, and the high half becomes the next carry.
        const std::uint64_t t = 698769069ull * z + c;
        c = static_cast<std::uint32_t>(t >> 32);
        z = static_cast<std::uint32_t>(t);
        const std::uint32_t value = x + y + z;
        if (generator.next() != value) ++mismatches;
        if (uniforms.uniform() != static_cast<float>(value * (1.0 / 4294967296.0))) ++mismatches;
    }
    EXPECT_EQ(mismatches, 0u);
}

TEST(KissTest, UniformDrawsStayInTheUnitInterval) {
    KISS generator;
    EXPECT_FLOAT_EQ(generator.uniform(), 2079675107.0f / 4294967296.0f);
    for (int i = 0; i < 10000; ++i) {
        const float draw = generator.uniform();
        ASSERT_GE(draw, 0.0f);
        // The bound includes 1 because a float has 24 significant bits: draws from 4294967168
        // upwards round to exactly 1.0f.
        ASSERT_LE(draw, 1.0f);
    }
}

// The level is (|rssi| - 20) * 255 / 80, truncated and held within 0 to 255. For -50 that is 30 *
// 3.1875 = 95.6, so 95, and +50 gives the same. The int32 minimum is listed because its magnitude
// does not fit in an int32.
TEST(SignalLevelTest, MapsRssiOntoTheLevelScale) {
    const struct {
        std::int32_t rssi;
        int level;
    } cases[] = {{-20, 0},
                 {-10, 0},
                 {-21, 3},
                 {-50, 95},
                 {-60, 127},
                 {-75, 175},
                 {-99, 251},
                 {-100, 255},
                 {-120, 255},
                 {50, 95},
                 {0, 0},
                 {std::numeric_limits<std::int32_t>::min(), 255},
                 {std::numeric_limits<std::int32_t>::max(), 255}};
    for (const auto& c : cases) {
        EXPECT_EQ(signalLevel(c.rssi), c.level) << "rssi " << c.rssi;
    }
}

// Values strictly between -2π and 2π come back unchanged, so -6 stays negative. Outside, the
// remainder keeps its sign: -7 gives about -0.717. Exactly 2π already folds to 0.
TEST(YawFoldingTest, FoldsOnlyOutsideTheOpenInterval) {
    constexpr float kTwoPi = 6.28318530717958647692f;
    EXPECT_EQ(foldYaw(1.0f), 1.0f);
    EXPECT_EQ(foldYaw(-6.0f), -6.0f);
    EXPECT_FLOAT_EQ(foldYaw(7.0f), std::fmod(7.0f, kTwoPi));
    EXPECT_FLOAT_EQ(foldYaw(-7.0f), -std::fmod(7.0f, kTwoPi));
    EXPECT_EQ(foldYaw(kTwoPi), 0.0f);
    EXPECT_TRUE(std::isnan(foldYaw(std::nanf(""))));
}

TEST(ExpSmootherTest, MovesByTheGainTowardsTheInput) {
    ExpSmoother smoother{255.0f, 0.025f, 0.0f};
    smoother.update(70.0f);
    // 255 + 0.025 * (70 - 255) = 250.375.
    EXPECT_NEAR(smoother.value, 250.375f, 1e-4f);
    EXPECT_EQ(smoother.input, 70.0f);
}

TEST(FloorPoseTest, AllZeroMeansNoPose) {
    EXPECT_TRUE(isNoPose(FloorPose{}));
    EXPECT_TRUE(isNoPose(FloorPose{FloorIndex{0}, 0.0f, 0.0f, 3.0f, 0.0f}));  // z does not count
    EXPECT_FALSE(isNoPose(FloorPose{FloorIndex{1}, 0.0f, 0.0f, 0.0f, 0.0f}));
    EXPECT_FALSE(isNoPose(FloorPose{FloorIndex{0}, 0.0f, 0.0f, 0.0f, 0.1f}));
}

TEST(NumericConversionsTest, SaturateInsteadOfOverflowing) {
    EXPECT_EQ(saturatingCast<std::int32_t>(std::nan("")), 0);
    EXPECT_EQ(saturatingCast<std::int32_t>(1e20), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(saturatingCast<std::int32_t>(-1e20), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(saturatingCast<std::int32_t>(-0.9f), 0);
    EXPECT_EQ(saturatingCast<std::uint64_t>(-5.0), 0u);
    // The double here is exactly 2^64, one more than the largest uint64, so a plain cast would be
    // undefined.
    EXPECT_EQ(saturatingCast<std::uint64_t>(1.8446744073709552e19), std::numeric_limits<std::uint64_t>::max());
    // The result has to be unsigned, since 2147483648 is one more than the int32 maximum.
    EXPECT_EQ(absoluteValue(std::numeric_limits<std::int32_t>::min()), 2147483648u);
    // Shifting a 64-bit value by 64 is undefined in C++, so this index must answer false without a
    // shift.
    EXPECT_FALSE(bitIsSet(~0ull, 64));
    EXPECT_TRUE(bitIsSet(1ull << 63, 63));
    // Bit 16 is dropped, and the remaining 0x8000 reads as -32768.
    EXPECT_EQ(lowSigned16(0x18000), static_cast<std::int16_t>(-32768));
}

// The weights sum to 4, giving 0.75, 0.25 and 0 with the heaviest particle first. The raw weight
// moves with its particle.
TEST(NormaliseAndOrderTest, NormalisesAndSortsByWeight) {
    std::vector<Particle> particles(3);
    particles[0].weight = 1.0f;
    particles[1].weight = 3.0f;
    particles[2].weight = 0.0f;
    normaliseAndOrder(particles);
    EXPECT_FLOAT_EQ(particles[0].normalizedWeight, 0.75f);
    EXPECT_EQ(particles[0].weight, 3.0f);
    EXPECT_FLOAT_EQ(particles[1].normalizedWeight, 0.25f);
    EXPECT_EQ(particles[2].normalizedWeight, 0.0f);
}

// With nothing to divide by, both particles get 1/2 and keep their places, which the x values
// reveal. An empty vector must come back empty.
TEST(NormaliseAndOrderTest, ZeroSumGivesUniformWeightsInPlace) {
    std::vector<Particle> particles(2);
    particles[0].pose.x = 1.0f;
    particles[1].pose.x = 2.0f;
    normaliseAndOrder(particles);
    EXPECT_EQ(particles[0].normalizedWeight, 0.5f);
    EXPECT_EQ(particles[1].normalizedWeight, 0.5f);
    EXPECT_EQ(particles[0].pose.x, 1.0f);
    std::vector<Particle> none;
    normaliseAndOrder(none);
    EXPECT_TRUE(none.empty());
}

TEST(NormaliseAndOrderTest, NotANumberWeightsDoNotBreakTheOrder) {
    std::vector<Particle> particles(50);
    for (std::size_t i = 0; i < particles.size(); ++i) {
        // Eight of the fifty weights become NaN. Comparisons with NaN are false, and a sort whose
        // comparison is inconsistent has undefined behaviour.
        particles[i].weight = i % 7 == 0 ? std::nanf("") : static_cast<float>(i);
    }
    normaliseAndOrder(particles);  // sum is NaN: every weight normalises to NaN, nothing may crash
    EXPECT_EQ(particles.size(), 50u);
}
