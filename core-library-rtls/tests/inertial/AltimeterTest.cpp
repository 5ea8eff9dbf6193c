/*
 * Feeds synthetic pressure series into the altimeter and reads back elevation, probability, change
 * and direction after the samples. The tests depend on how many samples have been accepted, so
 * most use steps of one second, where each call counts. Together they fix the sampling rate, the
 * warm-up before a change can be reported, and the meaning of the direction codes.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "inertial/internal/Altimeter.h"

namespace {

constexpr float kScaleHeight = 8551.6f;

// Turns a height into pressure in kPa by exponential decay, so a test can state its climb in
// metres. A step of 0.2 m lowers the pressure by only about 0.0024 kPa.
float pressureAt(float metres) { return 101.325f * std::exp(-metres / kScaleHeight); }

struct Reading {
    float elevation, probability, change, direction;
};

// Names the four message values by position, so their order here must match the message.
Reading read(const orbena::Altimeter& a) {
    const auto d = a.getDataMessage();
    return {d[0], d[1], d[2], d[3]};
}

}  // namespace

TEST(InertialAltimeter, UsesAtMostOneSamplePerSecond) {
    for (float dt : {0.5f, 0.99f}) {
        orbena::Altimeter a;
        std::vector<bool> accepted;
        for (int i = 0; i < 6; ++i) accepted.push_back(a.handleBarometerData(i + 1, 100.0f, dt).second > 0);
        // Steps of 0.99 s follow the same pattern as 0.5 s: 1.98 s is accepted and the surplus
        // 0.98 s is discarded. Had it been carried over, the third sample would already be
        // accepted.
        EXPECT_EQ(accepted, (std::vector<bool>{false, true, false, true, false, true})) << dt;
    }
}

TEST(InertialAltimeter, NothingBeforeTheFirstSampleAndZeroElevationAtIt) {
    orbena::Altimeter a;
    const auto before = a.getDataMessage();
    EXPECT_EQ(before, (std::vector<float>{0, 0, 0, 0}));
    a.Update(1, 101.0f, 1.0f);
    EXPECT_EQ(read(a).elevation, 0.0f);
}

TEST(InertialAltimeter, ConstantPressureNeverChangesAndBecomesCertain) {
    orbena::Altimeter a;
    for (unsigned long long t = 1; t <= 20; ++t) {
        a.Update(t, 101.0f, 1.0f);
        EXPECT_EQ(read(a).change, 0.0f);
        // Probability jumps from 0 to 1 at the fifteenth sample, although the pressure was
        // constant from the start.
        EXPECT_EQ(read(a).probability, t >= 15 ? 1.0f : 0.0f) << t;
    }
}

TEST(InertialAltimeter, SteadyClimbReportsUpFromTheSixteenthSample) {
    orbena::Altimeter a;
    for (int k = 0; k < 27; ++k) {
        a.Update(k + 1, pressureAt(0.2f * k), 1.0f);
        const Reading r = read(a);
        const int sample = k + 1;
        if (sample < 16) {
            EXPECT_EQ(r.change, 0.0f) << sample;
        } else {
            EXPECT_EQ(r.change, 1.0f) << sample;
            EXPECT_EQ(r.direction, 1.0f) << sample;
        }
        if (sample == 26) {
            EXPECT_NEAR(r.probability, 0.99f, 1e-5f);
        }
        if (sample == 27) {
            EXPECT_EQ(r.probability, 1.0f);
        }
    }
    // The last sample has k = 26, so the climb is 26 * 0.2 = 5.2 m above the first.
    EXPECT_NEAR(read(a).elevation, 5.2f, 0.01f);
}

TEST(InertialAltimeter, PressureDropIsUpAndRiseIsDown) {
    struct Case {
        float step;
        float direction;
    };
    for (const Case c : {Case{-0.001f, 1.0f}, Case{0.001f, 2.0f}}) {
        orbena::Altimeter a;
        // Direction is checked only on samples that report a change; this flag makes the test fail
        // if none does.
        bool reported = false;
        for (int k = 0; k < 40; ++k) {
            // Twenty level samples outlast the warm-up before the jump. A step of 0.001 is about
            // 0.1 kPa, or roughly 8.6 m.
            const float p = k < 20 ? 101.0f : 101.0f * (1 + c.step);
            a.Update(k + 1, p, 1.0f);
            if (read(a).change == 1.0f) {
                EXPECT_EQ(read(a).direction, c.direction);
                reported = true;
            }
        }
        EXPECT_TRUE(reported) << c.step;
    }
}

TEST(InertialAltimeter, NoiseRecordKeepsSuccessiveMaxima) {
    orbena::Altimeter a;
    a.init(1, 101.0f);
    a.setSensorNoise(2, -0.05f);
    a.setSensorNoise(3, 0.03f);
    a.setSensorNoise(4, 0.08f);
    EXPECT_EQ(a.noiseRecord().size(), 3u);
    EXPECT_FLOAT_EQ(a.getMaxSensorNoise(), 0.08f);
    EXPECT_FALSE(a.checkSensorNoiseValues(10));
    // A check at time 20000 also prunes: only the entry stamped 4, holding the largest noise,
    // remains.
    EXPECT_TRUE(a.checkSensorNoiseValues(20000));
    ASSERT_EQ(a.noiseRecord().size(), 1u);
    EXPECT_EQ(a.noiseRecord().begin()->first, 4u);
}
