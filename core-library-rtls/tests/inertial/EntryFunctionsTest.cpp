/*
 * Exercises the ios_ entry functions from end to end: samples go in as plain vectors, and results
 * come back through ios_getData, ios_getDataAltimeter and the pose callback. The functions take no
 * handle, so the estimators behind them are shared by the whole process and SetUp rebuilds them
 * before each test. The callback appends to one global vector, whose size tells a test how many
 * poses were delivered.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "inertial/InertialEntry.h"

namespace {

struct Delivered {
    float x, y, yaw;
};
std::vector<Delivered> delivered;

void record(float x, float y, float yaw) { delivered.push_back({x, y, yaw}); }

// Fresh pedometer and altimeter, dead reckoning on with a zero time accumulator.
class InertialEntryFunctions : public testing::Test {
protected:
    void SetUp() override {
        ios_Pedometer(true);
        ios_Altimeter();
        ios_setMotionMode(false);
        ios_initDeadReckoning();
        ios_setDeadReckoningCallback(record);
        ios_sendAcc({0, 0, 9.81f}, 0.7f);  // delivers once and clears the accumulated time
        delivered.clear();
    }
    // What the entry functions hold outlives the fixture, so a callback left in place would still
    // receive poses from later tests.
    void TearDown() override {
        ios_stopDeadReckoning();
        ios_setDeadReckoningCallback(nullptr);
    }

    // One second at rest, one turning, one at rest: the 100 middle samples of 0.01 s last one
    // second, so a rate of that many rad/s adds up to the given angle.
    static void turnInPlace(float radians) {
        for (int i = 0; i < 300; ++i) {
            ios_sendGyro({0, 0, i >= 100 && i < 200 ? radians : 0.0f}, 0.01f);
            ios_sendMagneticField({0, 20, -40}, 3, 0.01f);
            ios_sendAcc({0, 0, 9.81f}, 0.01f);
        }
    }
};

}  // namespace

TEST_F(InertialEntryFunctions, DataRightAfterThePedometerIsBuilt) {
    const auto d = ios_getData();
    ASSERT_EQ(d.size(), 11u);
    // Indices 2, 4 and 5 are left out, so their starting values are not pinned here.
    for (int i : {0, 1, 3, 6, 7, 8, 9, 10}) EXPECT_EQ(d[i], 0.0f) << i;
    EXPECT_EQ(ios_getDataAltimeter(), (std::vector<float>{0, 0, 0, 0}));
}

TEST_F(InertialEntryFunctions, PoseIsDeliveredEveryFourthSampleAtFiftyHertzAndSeventhAtHundred) {
    struct Case {
        float dt;
        size_t every;
    };
    for (const Case c : {Case{0.02f, 4}, Case{0.01f, 7}}) {
        delivered.clear();
        // At 0.02 s, three samples make 0.06 s, which is too little, and the fourth makes 0.08 s.
        // The next pose takes four samples again, so the accumulated time restarts at zero and the
        // excess is not carried over. Integer division gives the expected count, for example 7 / 4
        // = 1.
        for (size_t i = 1; i <= 3 * c.every; ++i) {
            ios_sendAcc({0, 0, 9.81f}, c.dt);
            EXPECT_EQ(delivered.size(), i / c.every) << c.dt << " sample " << i;
        }
    }
}

TEST_F(InertialEntryFunctions, RejectedLongStepStillDeliversAPose) {
    ios_sendAcc({0, 0, 9.81f}, 0.7f);
    EXPECT_EQ(delivered.size(), 1u);
}

TEST_F(InertialEntryFunctions, StoppedDeadReckoningDeliversNothingAndKeepsTheCallback) {
    ios_stopDeadReckoning();
    for (int i = 0; i < 10; ++i) ios_sendAcc({0, 0, 9.81f}, 0.02f);
    EXPECT_TRUE(delivered.empty());
    ios_initDeadReckoning();
    ios_sendAcc({0, 0, 9.81f}, 0.07f);
    EXPECT_EQ(delivered.size(), 1u);
}

TEST_F(InertialEntryFunctions, ServerPosesWithAZeroOrWhileOffAreDropped) {
    ios_setServerPose(0, 5, 1);
    ios_setServerPose(3, 5, std::nanf(""));
    ios_sendAcc({0, 0, 9.81f}, 0.07f);
    ASSERT_EQ(delivered.size(), 1u);
    // x would be 3 if the pose with the NaN yaw had been taken.
    EXPECT_EQ(delivered[0].x, 0.0f);
    EXPECT_FALSE(std::isnan(delivered[0].yaw));

    ios_stopDeadReckoning();
    ios_setServerPose(3, 5, 1);
    ios_initDeadReckoning();  // a fresh filter; the old one never saw the pose either
    ios_setServerPose(3, 5, 1);
    ios_sendAcc({0, 0, 9.81f}, 0.07f);
    ASSERT_EQ(delivered.size(), 2u);
    EXPECT_EQ(delivered[1].x, 3.0f);
    EXPECT_EQ(delivered[1].y, 5.0f);
}

TEST_F(InertialEntryFunctions, MotionModeStaysOnFootWithFreshEstimators) {
    turnInPlace(1.0f);
    const auto turned = ios_getData();
    EXPECT_NEAR(turned[2], 1.0f, 0.05f);
    ios_setMotionMode(true);
    EXPECT_EQ(ios_getData()[2], 0.0f);
    ios_sendAcc({0, 0, 9.81f}, 0.07f);  // on foot: still computes a motion probability, no speed
    EXPECT_EQ(ios_getData()[10], 0.0f);
}

TEST_F(InertialEntryFunctions, PressureOfZeroIsDroppedBeforeTheAltimeter) {
    ios_sendPressure(1, 0.0f, 1.0f);
    ios_sendPressure(2, 100.0f, 0.5f);
    // Had the zero sample's second counted, 100 kPa would be the reference by now.
    ios_sendPressure(3, 90.0f, 1.0f);
    // Half a second of 100 kPa does not set the reference; the next sample does, so 90 kPa reads
    // as height 0.
    EXPECT_EQ(ios_getDataAltimeter()[0], 0.0f);
    ios_sendPressure(4, 89.0f, 1.0f);
    EXPECT_GT(ios_getDataAltimeter()[0], 90.0f);
}

TEST_F(InertialEntryFunctions, ShortVectorsArePaddedAndLongOnesTruncated) {
    ios_sendGyro({0.1f}, 0.01f);
    ios_sendMagneticField({0, 20, -40, 99, 99}, 3, 0.01f);
    ios_sendAcc({0, 0, 9.81f, 5}, 0.01f);
    EXPECT_EQ(ios_getData().size(), 11u);
    EXPECT_TRUE(ios_isPhoneInHand());
}
