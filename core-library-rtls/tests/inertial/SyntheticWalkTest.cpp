/*
 * Runs whole synthetic walks through the inertial code and compares the results with the truth
 * carried by each generated sample. A Scenario lists segments of activity, duration, carry and
 * turn; synthesize makes the sensor stream from it, and runPedometer plays that stream into a
 * Podometro. Step counts, heading and the still-or-moving decision are judged there, while floor
 * changes go through the altimeter entry functions and the long tour through InertialFeed. Seeds
 * are fixed, and the limits are tolerances because the estimators only approximate the truth.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "inertial/internal/AngleUtils.h"
#include "inertial/internal/DisplacementOnFoot.h"
#include "inertial/InertialEntry.h"
#include "InertialFeed.h"
#include "MotionSynth.h"
#include "inertial/internal/Podometro.h"
#include "Presets.h"

using motionsynth::Activity;
using motionsynth::Carry;
using motionsynth::Segment;

namespace {

// Drives a pedometer the way the entry functions do; records what the tests need.
struct WalkRun {
    int steps = 0;
    std::vector<float> yawAt;      // pedometer yaw after each sample
    int agreeing = 0, judged = 0;  // still-or-moving agreement after settling
};

// Gyro and magnetic field go in before the acceleration of the same sample, because it is the
// acceleration call that triggers an update.
WalkRun runPedometer(const std::vector<motionsynth::Sample>& stream, double settleSeconds = 3.0) {
    orbena::Podometro p(true, orbena::ON_FOOT);
    WalkRun run;
    double lastChange = 0;
    for (size_t i = 0; i < stream.size(); ++i) {
        const auto& s = stream[i];
        // Each switch between still and moving restarts the settling time, as the smoothed
        // probability needs a while to follow.
        if (i > 0 && s.onFootMoving != stream[i - 1].onFootMoving) lastChange = s.time;
        p.handleGyro({s.gyro[0], s.gyro[1], s.gyro[2], 0, 0, 0}, s.dt);
        p.handleMagneticField(s.mag, 3, s.dt);
        p.handleAcceleration(s.acc, s.dt);
        const bool update = p.accumulatedTime() == 0;  // the pedometer just updated
        run.yawAt.push_back(p.getYaw());
        // Only samples that caused an update are judged, so a probability that has not changed is
        // not counted again at high sample rates.
        if (update && s.time - lastChange > settleSeconds && s.time > 5) {
            ++run.judged;
            run.agreeing += (p.getMotionProb() > 0.5f) == s.onFootMoving;
        }
    }
    // Casting to a reference throws std::bad_cast if the estimator is not the on-foot one, instead
    // of yielding a null pointer.
    run.steps = dynamic_cast<orbena::DisplacementOnFoot&>(p.displacement()).steps().getCount();
    return run;
}

motionsynth::Scenario walkScenario(double rate, Carry carry, std::uint64_t seed, double frequency) {
    motionsynth::Scenario s;
    s.rateHz = rate;
    s.seed = seed;
    // The still start lets the filters settle before the first step, and the still end gives the
    // last step time to complete.
    s.segments = {{Activity::Still, 4, carry}, {Activity::Walk, 40, carry, 0, frequency}, {Activity::Still, 3, carry}};
    return s;
}

}  // namespace

TEST(InertialSyntheticWalks, StepCountsWithinFivePercent) {
    struct Case {
        double rate;
        Carry carry;
        double frequency;
    };
    const Case cases[] = {{50, Carry::InHand, 1.8},
                          {100, Carry::InHand, 2.1},
                          {200, Carry::InHand, 1.6},
                          {100, Carry::InPocket, 1.9},
                          {50, Carry::InPocket, 1.7}};
    std::uint64_t seed = 900;
    for (const auto& c : cases) {
        // Each case gets its own seed, 901 to 905. At 1.8 Hz, 40 s of walking is about 72 steps,
        // so five percent allows an error of three.
        const auto stream = motionsynth::synthesize(walkScenario(c.rate, c.carry, ++seed, c.frequency));
        const int truth = motionsynth::totalSteps(stream);
        const int counted = runPedometer(stream).steps;
        EXPECT_NEAR(counted, truth, 0.05 * truth) << c.rate << " Hz, carry " << static_cast<int>(c.carry);
    }
}

TEST(InertialSyntheticWalks, HeadingHoldsAlongACorridorAndFollowsATurn) {
    const auto corridor = motionsynth::synthesize(motionsynth::presetScenario("corridor", 100, 31));
    const WalkRun straight = runPedometer(corridor);
    // Sample index of second 5 at 100 Hz.
    const size_t walkStart = 5 * 100;
    const float drift = AngleUtils::difference(straight.yawAt[walkStart], straight.yawAt.back());
    EXPECT_LT(std::fabs(drift), 5.0f * std::numbers::pi_v<float> / 180) << drift;

    motionsynth::Scenario turning;
    turning.rateHz = 100;
    turning.seed = 32;
    turning.segments = {{Activity::Still, 4, Carry::InHand},
                        {Activity::Walk, 20, Carry::InHand, std::numbers::pi / 2},
                        {Activity::Walk, 10, Carry::InHand}};
    const auto stream = motionsynth::synthesize(turning);
    const WalkRun run = runPedometer(stream);
    // Measured from the end of the still start. The difference is taken from the first yaw to the
    // second, so its sign also checks the direction of the turn.
    const float turned = AngleUtils::difference(run.yawAt[4 * 100], run.yawAt.back());
    EXPECT_NEAR(turned, std::numbers::pi_v<float> / 2, 0.1f);
}

TEST(InertialSyntheticWalks, StillAndMovingAreToldApartNineTimesInTen) {
    for (std::uint64_t seed : {71u, 72u}) {
        motionsynth::Scenario s;
        s.rateHz = seed == 71 ? 100 : 50;
        s.seed = seed;
        s.segments = {{Activity::Still, 15, Carry::FaceUp},   {Activity::Walk, 25, Carry::InHand, 1.0},
                      {Activity::Still, 15, Carry::InHand},   {Activity::Walk, 25, Carry::InPocket},
                      {Activity::Still, 15, Carry::InPocket}, {Activity::Stairs, 20, Carry::InHand, 0, 1.6, 1},
                      {Activity::Still, 15, Carry::FaceDown}};
        const WalkRun run = runPedometer(motionsynth::synthesize(s));
        // Guards the ratio below against too few samples. Of 130 s, the first 5 s and 3 s after
        // each of six changes are skipped; the remaining 107 s at one update per 0.06 s give
        // roughly 1780.
        ASSERT_GT(run.judged, 500);
        EXPECT_GE(run.agreeing, 0.9 * run.judged) << run.agreeing << " of " << run.judged;
    }
}

TEST(InertialSyntheticWalks, FloorChangesOnStairsAndLift) {
    struct Case {
        const char* scenario;
        float direction;
    };
    for (const Case c : {Case{"stairs-up", 1.0f}, Case{"lift-down", 2.0f}}) {
        const auto stream = motionsynth::synthesize(motionsynth::presetScenario(c.scenario, 100, 5));
        // The altimeter is shared by the process, so each scenario needs a new one to lose the
        // previous reference pressure.
        ios_Altimeter();
        int changes = 0, wrongWay = 0;
        double firstChange = -1;
        for (const auto& s : stream) {
            ios_sendPressure(static_cast<std::uint64_t>(s.time), s.pressure, s.dt);
            const auto a = ios_getDataAltimeter();
            // Element 2 flags a floor change and element 3 gives its direction, 1 for up and 2 for
            // down. The flag is read after every sample so that a short one is not missed.
            if (a[2] == 1.0f) {
                ++changes;
                wrongWay += a[3] != c.direction;
                if (firstChange < 0) firstChange = s.time;
            }
        }
        EXPECT_GT(changes, 0) << c.scenario;
        EXPECT_EQ(wrongWay, 0) << c.scenario;
        EXPECT_GT(firstChange, 20.0) << c.scenario;  // not during the still start
    }
}

// Over ten minutes of a tour with turns, the fused compass the sets carry keeps to the walking
// direction: rounding in the filter never passes for divergence and throws its state away.
TEST(InertialSyntheticWalks, FusedCompassFollowsTheWalkOverALongTour) {
    motionsynth::Scenario tour;
    tour.rateHz = 200;
    tour.seed = 5;
    tour.segments = {{Activity::Still, 4, Carry::InHand}};
    for (int leg = 0; leg < 24; ++leg) {
        // Two left turns and one right in every three legs: both directions occur, and the heading
        // still goes round the full circle twice in 24 legs.
        const double turn = (leg % 3 == 2 ? -1 : 1) * std::numbers::pi / 2;
        tour.segments.push_back({Activity::Walk, 1, Carry::InHand, turn, 1.2});
        tour.segments.push_back({Activity::Walk, 24, Carry::InHand, 0, 1.2});
    }
    RawSensorWalk walk;
    walk.motion = motionsynth::synthesize(tour);
    InertialFeed feed(walk);
    std::vector<double> errors;
    for (double t = 1.0; t < walk.motion.back().time; t += 1.0) {
        rtls::inputMessages::Set set;
        // Called before the skip below, so the feed also advances through seconds that are not
        // judged.
        feed.fillUpTo(t, set);
        const motionsynth::Sample& truth = walk.motionAt(t);
        if (!set.has_compass() || !truth.onFootMoving) continue;
        // remainder brings the difference into -pi to pi, so 6.2 against 0.1 counts as 0.18 and
        // not 6.1.
        errors.push_back(std::abs(std::remainder(set.compass().angle() - walk.compassAt(t), 2 * std::numbers::pi)));
    }
    ASSERT_GT(errors.size(), 100u);
    std::sort(errors.begin(), errors.end());
    // The turns take 24 s of about 600 s, or 4 percent, so a lag during them alone cannot push the
    // 90th percentile over the limit.
    EXPECT_LT(errors[errors.size() * 9 / 10], 0.25) << "90th percentile, radians";
}
