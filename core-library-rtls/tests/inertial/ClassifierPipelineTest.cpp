/*
 * Follows motion samples from resampling to label. Preprocess turns uneven time steps into rows of
 * roughly 1/16 s in a ring of 40, and the controller tries to classify that window once a second,
 * returning -1 whenever no label is due. Timing depends on everything fed earlier, so each test
 * starts with fresh objects. The step of 0.0625 s is exact in binary, so sixteen of them sum to
 * exactly one second.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "inertial/internal/Controller.h"
#include "inertial/internal/Preprocess.h"

namespace {

std::array<float, 9> identity() { return {1, 0, 0, 0, 1, 0, 0, 0, 1}; }

// Order of a sample: three accelerations, three rotation rates, then the time step in seconds.
std::array<float, 7> restingSample(float dt) { return {0, 0, 9.81f, 0, 0, 0, dt}; }

// Time steps of the rows written so far, oldest first, skipping the initial empty rows.
std::vector<float> rowSteps(const Preprocess& p) {
    std::vector<float> steps;
    const Eigen::MatrixXf w = p.getLastWindow();
    for (int i = 0; i < w.rows(); ++i)
        if (w(i, 6) != 0) steps.push_back(w(i, 6));
    return steps;
}

}  // namespace

TEST(InertialMotionPreprocess, ResamplesTowardSixteenHertz) {
    struct Case {
        std::vector<float> inputs;
        std::vector<float> rows;
    };
    // Short steps accumulate until they reach 0.0625 s: three of 0.02 give nothing, while a fourth
    // gives one row of 0.08. Long steps are split evenly, so 0.2 / 0.0625 = 3.2 becomes three
    // rows. Steps of 0.6 and -0.1 are dropped without leaving a row.
    const Case cases[] = {
        {{0.13f}, {0.065f, 0.065f}},
        {{0.2f}, {0.2f / 3, 0.2f / 3, 0.2f / 3}},
        {{0.09f}, {0.09f}},
        {{0.02f, 0.02f, 0.02f}, {}},
        {{0.02f, 0.02f, 0.02f, 0.02f}, {0.08f}},
        {{0.06f, 0.06f, 0.06f, 0.06f}, {0.12f, 0.12f}},
        {{0.6f, -0.1f}, {}},
    };
    for (const auto& c : cases) {
        Preprocess p;
        auto R = identity();
        for (float dt : c.inputs) {
            auto s = restingSample(dt);
            p.receiveData(s, R);
        }
        const auto rows = rowSteps(p);
        // Must stop the test on a mismatch, since the loop below indexes both lists by the same
        // count.
        ASSERT_EQ(rows.size(), c.rows.size()) << c.inputs.size() << " inputs, first " << c.inputs[0];
        for (size_t i = 0; i < rows.size(); ++i) EXPECT_NEAR(rows[i], c.rows[i], 1e-6f);
    }
}

TEST(InertialMotionPreprocess, RestingFaceUpConvergesToZeroLinearAcceleration) {
    Preprocess p;
    auto R = identity();
    for (int i = 0; i < 200; ++i) {
        auto s = restingSample(0.0625f);
        p.receiveData(s, R);
    }
    const Eigen::MatrixXf w = p.getLastWindow();
    // Row 39 is the newest. After 200 samples, 12.5 s, gravity has been removed from all three
    // axes.
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(w(39, c), 0.0f, 1e-3f);
}

TEST(InertialMotionPreprocess, WindowIsInTimeOrderAfterTheRingWraps) {
    Preprocess p;
    auto R = identity();
    for (int i = 0; i < 45; ++i) {
        // The first rotation rate serves as a serial number, so the order of rows can be read from
        // column 3.
        std::array<float, 7> s = {0, 0, 9.81f, static_cast<float>(i), 0, 0, 0.0625f};
        p.receiveData(s, R);
    }
    const Eigen::MatrixXf w = p.getLastWindow();
    // 45 rows in a ring of 40 overwrite the first five, so the oldest left is number 5 and the
    // newest 44.
    EXPECT_EQ(w(0, 3), 5.0f);
    EXPECT_EQ(w(39, 3), 44.0f);
    for (int i = 0; i < 35; ++i) {
        std::array<float, 7> s = {0, 0, 9.81f, static_cast<float>(45 + i), 0, 0, 0.0625f};
        p.receiveData(s, R);
    }
    // 80 rows written: the write row is back at 0 and the ring is in stored order.
    EXPECT_EQ(p.getLastWindow(), p.getWindow());
}

TEST(InertialMotionClassifierPipeline, LabelsOncePerSecondOnceTheWindowSpansTwoPointTwoSeconds) {
    orbena::Controller controller;
    std::vector<int> labelledAt;
    for (int i = 1; i <= 80; ++i) {  // 5 s at 16 Hz
        const float label = controller.receiveNewData(restingSample(0.0625f), identity());
        if (label != -1) {
            labelledAt.push_back(i);
            EXPECT_GE(label, 0.0f);
            // The label is a share of votes, not a class number, so fractions between 0 and 1 are
            // valid.
            EXPECT_LE(label, 1.0f);
        }
    }
    // Attempts at 1, 2, 3, 4, 5 s; the first two find less than 2.2 s of rows.
    EXPECT_EQ(labelledAt, (std::vector<int>{48, 64, 80}));
}

TEST(InertialMotionClassifierPipeline, WindowFeaturesAreWhatTheCommitteeClassifies) {
    // Two controllers receive identical samples because each call advances the window and the
    // one-second timer; using one for both calls would feed every sample twice.
    orbena::Controller labelling, tapping;
    for (int i = 1; i <= 80; ++i) {
        std::array<float, 7> sample{
            0.3f * std::sin(0.9f * i), 0.2f * std::cos(0.7f * i), 9.81f + std::sin(1.3f * i), 0.05f, 0, 0.1f, 0.0625f};
        const float label = labelling.receiveNewData(sample, identity());
        std::optional<std::vector<float>> features = tapping.windowFeatures(sample, identity());
        ASSERT_EQ(features.has_value(), label != -1) << i;
        if (!features) continue;
        ASSERT_EQ(features->size(), 56u);
        // Scaling works in place and has to come before predict, as the committee expects scaled
        // features.
        tapping.committee().scale(*features);
        EXPECT_EQ(tapping.committee().predict(*features)[1], label) << i;
    }
}

TEST(InertialMotionClassifierPipeline, DroppedLongStepStillCountsTowardTheSecond) {
    orbena::Controller controller;
    // 48 samples end exactly on an attempt at 3 s and fill the window, so the count towards the
    // next second starts at zero.
    for (int i = 0; i < 48; ++i) controller.receiveNewData(restingSample(0.0625f), identity());
    for (int i = 0; i < 8; ++i) EXPECT_EQ(controller.receiveNewData(restingSample(0.0625f), identity()), -1);
    // 0.5 s so far; a dropped 0.6 s sample completes the second and classifies the window.
    EXPECT_NE(controller.receiveNewData(restingSample(0.6f), identity()), -1);
}

TEST(InertialMotionClassifierPipeline, RestingDeviceIsClassifiedStill) {
    orbena::Controller controller;
    float label = -1;
    for (int i = 0; i < 160; ++i) {
        const float l = controller.receiveNewData(restingSample(0.0625f), identity());
        // Keeps the latest label, since the calls in between return -1.
        if (l != -1) label = l;
    }
    EXPECT_LT(label, 0.5f);
}
