/*
 * Covers the path from acceleration to distance, on foot and by car. StepCounter looks for a peak
 * followed by a valley in the vertical acceleration, DisplacementOnFoot turns each step into a
 * length, and VehicleSpeedEstimator with DisplacementByCar integrates forward acceleration
 * instead. Podometro sits on top, gathers sample time between updates and owns the estimators for
 * the current mode. Time exists only as the step passed with each sample, so quiet stretches must
 * be fed in as zeros.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "inertial/internal/DisplacementByCar.h"
#include "inertial/internal/DisplacementOnFoot.h"
#include "inertial/internal/Podometro.h"
#include "inertial/internal/StepCounter.h"

namespace {

constexpr float kDt = 0.05f;

// A sharp bounce: up for one sample, down two samples later, then quiet.
void bounce(orbena::StepCounter& c) {
    c.handleVerticalLinearAcceleration(6, kDt);
    c.handleVerticalLinearAcceleration(0, kDt);
    c.handleVerticalLinearAcceleration(-6, kDt);
    c.handleVerticalLinearAcceleration(0, kDt);
}

void quiet(orbena::StepCounter& c, float seconds) {
    // The small margin keeps rounding in t from adding a sample: 0.15 s gives exactly three.
    for (float t = 0; t < seconds - 1e-4f; t += kDt) c.handleVerticalLinearAcceleration(0, kDt);
}

}  // namespace

TEST(InertialStepCounter, PeakThenValleyCountsAStepAndTheFirstPeriodIsCapped) {
    orbena::StepCounter c;
    quiet(c, 2.0f);
    bounce(c);
    EXPECT_EQ(c.getCount(), 1);
    // The valley comes 2.15 s after the start, and the period is cut to 1.1 s.
    EXPECT_FLOAT_EQ(c.getStepPeriod(), 1.1f);
}

TEST(InertialStepCounter, ValleyTooSoonAfterTheLastStepCountsNothing) {
    struct Case {
        float gap;
        int steps;
    };
    // The gap is the quiet time between two bounces: 0.2 s (valleys 0.25 s apart) and 0.3 s (0.35 s).
    for (const Case c : {Case{0.05f, 1}, Case{0.15f, 2}}) {
        orbena::StepCounter counter;
        quiet(counter, 2.0f);
        bounce(counter);
        // From valley to valley there is the zero that ends the first bounce, the gap, and three
        // samples of the second: 1 + 1 + 3 = 5 samples or 0.25 s, against 1 + 3 + 3 = 7 or 0.35 s.
        quiet(counter, c.gap);
        bounce(counter);
        quiet(counter, 0.5f);
        EXPECT_EQ(counter.getCount(), c.steps) << c.gap;
    }
}

TEST(InertialStepCounter, PeakWithoutValleyIsForgottenAfterOneSecond) {
    orbena::StepCounter c;
    quiet(c, 1.0f);
    // A step up that is held: the high-pass output peaks and decays without a valley.
    for (int i = 0; i < 3; ++i) c.handleVerticalLinearAcceleration(6, kDt);
    EXPECT_EQ(c.getState(), 1);
    // With the three samples above, the level has been held for 1.25 s, beyond the one-second
    // limit for a valley.
    for (int i = 0; i < 22; ++i) c.handleVerticalLinearAcceleration(6, kDt);
    EXPECT_EQ(c.getState(), 0);
    EXPECT_EQ(c.getCount(), 0);
}

TEST(InertialStepCounter, StepLengthFollowsThePeriod) {
    orbena::DisplacementOnFoot d;
    d.setAttitude({0, 0, 0, 1});
    for (int i = 0; i < 40; ++i) d.handleAcc({0, 0, 9.81f}, kDt);
    d.handleAcc({0, 0, 15.81f}, kDt);
    d.handleAcc({0, 0, 9.81f}, kDt);
    d.handleAcc({0, 0, 3.81f}, kDt);
    d.handleAcc({0, 0, 9.81f}, kDt);
    ASSERT_EQ(d.steps().getCount(), 1);
    // The two seconds of rest put the period at its 1.1 s cap, which makes the step length a fixed
    // number.
    EXPECT_NEAR(d.currentStepLength(), 0.7025f, 1e-5f);
    EXPECT_NEAR(d.getTotalDisplacement(), 0.7025f, 1e-5f);
    EXPECT_NEAR(d.getDisplacementSinceLastRequest(), 0.7025f, 1e-5f);
    // Asking resets this counter, so the second request gets 0, while the total is untouched.
    EXPECT_EQ(d.getDisplacementSinceLastRequest(), 0.0f);
    EXPECT_NEAR(d.getTotalDisplacement(), 0.7025f, 1e-5f);
}

TEST(InertialStepCounter, UnknownAttitudeNeverCountsASteps) {
    orbena::DisplacementOnFoot d;
    // A swing of 5 m/s² at about 1.9 Hz would pass for walking if the vertical direction were
    // known.
    for (int i = 0; i < 200; ++i) d.handleAcc({0, 0, 9.81f + 5 * std::sin(i * 0.6f)}, kDt);
    EXPECT_EQ(d.steps().getCount(), 0);
}

TEST(InertialPedometer, RejectsLongStepsAndUpdatesEveryFiftyFiveMilliseconds) {
    orbena::Podometro p(false, orbena::ON_FOOT);
    p.handleAcceleration({0, 0, 9.81f}, 0.6f);
    EXPECT_EQ(p.accumulatedTime(), 0.0f);
    p.handleAcceleration({0, 0, 9.81f}, 0.02f);
    p.handleAcceleration({0, 0, 9.81f}, 0.02f);
    EXPECT_FLOAT_EQ(p.accumulatedTime(), 0.04f);
    p.handleAcceleration({0, 0, 9.81f}, 0.02f);
    // The third sample brings 0.06 s, past the 0.055 s limit; the time restarts at zero and the
    // excess is dropped.
    EXPECT_EQ(p.accumulatedTime(), 0.0f);
}

TEST(InertialPedometer, DataMessageRightAfterConstruction) {
    orbena::Podometro p(true, orbena::ON_FOOT);
    const auto d = p.getDataMessage();
    ASSERT_EQ(d.size(), 11u);
    for (int i : {0, 1, 3, 6, 7, 8, 9, 10}) EXPECT_EQ(d[i], 0.0f) << i;
}

TEST(InertialPedometer, ModeChangeRebuildsEstimatorsAndInvalidModeKeepsThem) {
    orbena::Podometro p(false, orbena::ON_FOOT);
    auto* before = &p.displacement();
    p.setMovementMode(static_cast<orbena::PedometerModes>(7));
    // setMovementMode ignores an unknown mode, whereas the constructor at the end throws.
    EXPECT_EQ(&p.displacement(), before);
    EXPECT_EQ(p.currentMode(), orbena::ON_FOOT);
    p.setMovementMode(orbena::BY_CAR);
    // The type is checked because a rebuilt object may get the old one's address.
    EXPECT_NE(dynamic_cast<orbena::DisplacementByCar*>(&p.displacement()), nullptr);
    EXPECT_THROW(orbena::Podometro(true, static_cast<orbena::PedometerModes>(2)), std::invalid_argument);
}

TEST(InertialVehicleSpeed, NegativeSpeedIsPulledToZeroAndNeverReported) {
    orbena::VehicleSpeedEstimator e;
    e.predict(-0.2f);
    // Taken before update, since the gain depends on the variance from before the measurement.
    const float variance = e.variance();
    e.update(0, 0.001f);
    const float gain = variance / (variance + 0.001f);
    EXPECT_NEAR(e.rawSpeed(), -0.2f * (1 - gain), 1e-7f);
    // The state itself stays below zero; only the reported speed is cut off at 0.
    EXPECT_EQ(e.getSpeed(), 0.0f);
}

TEST(InertialVehicleSpeed, ForwardAccelerationIntegratesIntoDistance) {
    orbena::DisplacementByCar car;
    car.setMProb(1.0f);
    for (int i = 0; i < 100; ++i) car.handleAcc({0, 0, 9.81f}, 0.05f);    // settle gravity
    for (int i = 0; i < 40; ++i) car.handleAcc({0, 1.0f, 9.81f}, 0.05f);  // forward along device y
    // Two seconds at 1 m/s² would ideally give 2 m/s and 2 m; the lower bounds leave room for what
    // the gravity estimate absorbs.
    EXPECT_GT(car.getSpeed(), 1.0f);
    EXPECT_GT(car.getTotalDisplacement(), 0.5f);
}
