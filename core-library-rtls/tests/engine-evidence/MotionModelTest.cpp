/*
 * Feeds odometry and altimeter readings to a MotionModel and checks where one or more motion steps
 * carry the particles. The model works on the vector it is given, so the tests read the results
 * from their own particles after motionStep. Readings are absolute poses and elevations; the model
 * acts on the difference between two of them, which is why the tests push at least a pair before
 * expecting movement. Since the steps are random, the checks use hard noise bounds for single
 * particles and means or counts over thousands of them.
 */
#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include <gtest/gtest.h>

#include "engine/evidence/MotionModel.h"

namespace {

// Bound of the folded yaw range.
constexpr float twoPi = 2.0f * std::numbers::pi_v<float>;

// Builds a reading already marked valid; a test that needs an invalid one clears the flag
// afterwards.
OdometryRecord odometry(std::uint64_t timestamp, float x, float y, float yaw, float motionProbability) {
    return OdometryRecord{timestamp, true, motionProbability, x, y, yaw};
}

// The elevation needs no common zero with the floor heights, because the tests depend on the
// change between readings alone.
AltimeterRecord altimeter(std::uint64_t timestamp, float elevation, float probability) {
    AltimeterRecord record;
    record.timestamp = timestamp;
    record.elevation = elevation;
    record.probability = probability;
    record.valid = true;
    return record;
}

// Floor ids 10 (index 0, height 0) and 20 (index 1, height 4), joined by a lift from
// node 1 at (5, 5) on floor 10 to node 2 at (6, 6) on floor 20.
FloorsTable twoFloors() {
    return {{FloorId{10}, FloorInfo{0.0f, 0.0f, FloorIndex{0}, FloorId{10}}},
            {FloorId{20}, FloorInfo{4.0f, 0.0f, FloorIndex{1}, FloorId{20}}}};
}

// The link is entered on both nodes, so the lift can be taken in either direction. The floor ids
// have to match those in twoFloors().
PathGraph liftGraph() {
    PathGraph graph;
    graph.addFloor(FloorId{10});
    graph.addFloor(FloorId{20});
    graph.addNode(PathNode{1, FloorId{10}, 5.0f, 5.0f, {{2, FloorId{20}}}});
    graph.addNode(PathNode{2, FloorId{20}, 6.0f, 6.0f, {{1, FloorId{10}}}});
    return graph;
}

// Every particle starts at the same pose, so any scatter seen after a step was added by the model.
std::vector<Particle> particlesAt(std::size_t count, FloorPose pose) {
    return std::vector<Particle>(count, Particle{1.0f, 1.0f / static_cast<float>(count), pose});
}

// Sums in double, so that adding thousands of floats does not build up a rounding error comparable
// to the tolerances.
float meanOf(const std::vector<Particle>& particles, float FloorPose::*field) {
    double total = 0.0;
    for (const auto& particle : particles) total += particle.pose.*field;
    return static_cast<float>(total / static_cast<double>(particles.size()));
}

}  // namespace

TEST(MotionModel, WithoutFreshOdometryItOnlyDiffuses) {
    auto particles = particlesAt(2000, FloorPose{FloorIndex{0}, 10.0f, 10.0f, 0.0f, 1.0f});
    MotionModel motion(particles, PathGraph{}, FloorsTable{}, 1);
    motion.motionStep(0.5f);
    for (const auto& particle : particles) {
        EXPECT_LE(std::fabs(particle.pose.x - 10.0f), 0.3f + 1e-5f);
        EXPECT_LE(std::fabs(particle.pose.y - 10.0f), 0.3f + 1e-5f);
        EXPECT_LE(std::fabs(particle.pose.yaw - 1.0f), 0.2f + 1e-5f);
    }
    // The noise is drawn per particle, not once for the whole cloud.
    EXPECT_NE(particles[0].pose.x, particles[1].pose.x);

    // A pair of odometry readings moves once; the next step without new ones diffuses again.
    motion.pushOdometry(odometry(1000, 0.0f, 0.0f, 0.0f, 1.0f));
    motion.pushOdometry(odometry(2000, 1.0f, 0.0f, 0.0f, 1.0f));
    motion.motionStep(0.5f);
    // The snapshot separates the second step from the first: using the 1 m reading again would
    // carry particles beyond the 0.3 m diffusion bound.
    const auto afterStep = particles;
    motion.motionStep(0.5f);
    for (std::size_t k = 0; k < particles.size(); ++k)
        EXPECT_LE(std::fabs(particles[k].pose.x - afterStep[k].pose.x), 0.3f + 1e-5f);
}

TEST(MotionModel, InvalidOdometryIsIgnored) {
    auto particles = particlesAt(100, FloorPose{FloorIndex{0}, 10.0f, 10.0f, 0.0f, 0.0f});
    MotionModel motion(particles, PathGraph{}, FloorsTable{}, 1);
    motion.pushOdometry(odometry(1000, 0.0f, 0.0f, 0.0f, 1.0f));
    OdometryRecord broken = odometry(2000, 50.0f, 0.0f, 0.0f, 1.0f);
    broken.valid = false;
    motion.pushOdometry(broken);
    // Had the invalid reading been paired with the first, the step length would be 50. One valid
    // reading sets neither a step nor a timestamp.
    EXPECT_EQ(motion.stepLength(), 0.0f);
    EXPECT_EQ(motion.latestTimestamp(), 0u);
}

TEST(MotionModel, WalkWithCertainStepAdvancesAlongTheYaw) {
    auto particles = particlesAt(5000, FloorPose{FloorIndex{0}, 10.0f, 10.0f, 0.0f, 0.0f});
    MotionModel motion(particles, PathGraph{}, FloorsTable{}, 1);
    motion.pushOdometry(odometry(1000, 0.0f, 0.0f, 0.0f, 1.0f));
    // The displacement points about 53° off the x axis, but its length alone is used: sqrt(0.36 +
    // 0.64) = 1 m, walked along each particle's own yaw of 0. Hence the mean moves 1 m in x and
    // stays put in y.
    motion.pushOdometry(odometry(2000, 0.6f, 0.8f, 0.0f, 1.0f));
    EXPECT_FLOAT_EQ(motion.stepLength(), 1.0f);
    motion.motionStep(0.0f);  // certainty: b = 1e-7

    // Each particle advances 1 ± 1, then ±0.5, then spreads ±0.3, with yaw within ±0.2.
    for (const auto& particle : particles) {
        // The lowest case is 1 - 1 - 0.5 - 0.3 = -0.8 and the highest 1 + 1 + 0.5 + 0.3 = 2.8.
        EXPECT_GE(particle.pose.x - 10.0f, -0.8f - 1e-4f);
        EXPECT_LE(particle.pose.x - 10.0f, 2.8f + 1e-4f);
        EXPECT_LE(std::fabs(particle.pose.yaw), 0.2f + 1e-5f);
    }
    EXPECT_NEAR(meanOf(particles, &FloorPose::x) - 10.0f, 1.0f, 0.05f);
    EXPECT_NEAR(meanOf(particles, &FloorPose::y) - 10.0f, 0.0f, 0.05f);
}

TEST(MotionModel, LongJumpsAreIgnoredWalkingAndCappedDriving) {
    auto walking = particlesAt(1000, FloorPose{FloorIndex{0}, 10.0f, 10.0f, 0.0f, 0.0f});
    const auto before = walking;
    MotionModel walk(walking, PathGraph{}, FloorsTable{}, 1);
    walk.pushOdometry(odometry(1000, 0.0f, 0.0f, 0.0f, 1.0f));
    walk.pushOdometry(odometry(2000, 7.0f, 0.0f, 1.0f, 1.0f));
    walk.motionStep(0.5f);
    for (std::size_t k = 0; k < walking.size(); ++k) {
        // Exact equality is meant: a 7 m jump on foot suppresses the whole step, including the 1
        // rad turn and the diffusion.
        EXPECT_EQ(walking[k].pose.x, before[k].pose.x);
        EXPECT_EQ(walking[k].pose.yaw, before[k].pose.yaw);
    }

    auto driving = particlesAt(5000, FloorPose{FloorIndex{0}, 10.0f, 10.0f, 0.0f, 0.0f});
    MotionModel drive(driving, PathGraph{}, FloorsTable{}, 1);
    drive.setMode(MotionMode::drive);
    drive.pushOdometry(odometry(1000, 0.0f, 0.0f, 0.0f, 1.0f));
    drive.pushOdometry(odometry(2000, 7.0f, 0.0f, 0.0f, 1.0f));
    drive.motionStep(0.0f);
    // The same 7 m jump is cut to 5 m here instead of being dropped.
    EXPECT_FLOAT_EQ(drive.stepLength(), 5.0f);
    // 80 % of the particles advance 5 ± 5.
    EXPECT_NEAR(meanOf(driving, &FloorPose::x) - 10.0f, 4.0f, 0.2f);
}

TEST(MotionModel, VehicleOdometryWaitsForFiveReadings) {
    auto particles = particlesAt(1000, FloorPose{FloorIndex{0}, 10.0f, 10.0f, 0.0f, 0.0f});
    MotionModel motion(particles, PathGraph{}, FloorsTable{}, 1);
    motion.setMode(MotionMode::vehicleVisualOdometry);
    // x runs 0, 0.5, 2, 4.5 and then 8, so neighbouring readings differ by 0.5, 1.5, 2.5 and 3.5.
    // Each step length thus tells which pair produced it.
    for (int k = 0; k < 4; ++k)
        motion.pushOdometry(odometry(1000 * (k + 1), 0.5f * static_cast<float>(k * k), 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(motion.stepLength(), 0.0f);
    EXPECT_EQ(motion.latestTimestamp(), 0u);

    motion.pushOdometry(odometry(5000, 8.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_FLOAT_EQ(motion.stepLength(), 0.5f) << "the two oldest readings: x 0 and 0.5";
    // The timestamp is that of the later reading in the pair used, not of the newest reading
    // pushed, so it lags behind by three readings.
    EXPECT_EQ(motion.latestTimestamp(), 2000u);
    motion.pushOdometry(odometry(6000, 9.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_FLOAT_EQ(motion.stepLength(), 1.5f) << "then x 0.5 and 2";

    motion.motionStep(0.0f);
    EXPECT_GT(meanOf(particles, &FloorPose::x), 10.5f);
}

TEST(MotionModel, YawIsFoldedAfterRotation) {
    // 6.2 + 0.5 = 6.7 passes 2π ≈ 6.283 and folds to about 0.417. The range checked is open at
    // both ends and allows negative yaws.
    auto particles = particlesAt(500, FloorPose{FloorIndex{0}, 10.0f, 10.0f, 0.0f, 6.2f});
    MotionModel motion(particles, PathGraph{}, FloorsTable{}, 1);
    motion.pushOdometry(odometry(1000, 0.0f, 0.0f, 0.0f, 1.0f));
    motion.pushOdometry(odometry(2000, 0.0f, 0.1f, 0.5f, 1.0f));
    motion.motionStep(0.5f);
    EXPECT_FLOAT_EQ(motion.headingChange(), 0.5f);
    for (const auto& particle : particles) {
        EXPECT_GT(particle.pose.yaw, -twoPi);
        EXPECT_LT(particle.pose.yaw, twoPi);
        EXPECT_NEAR(particle.pose.yaw, 6.7f - twoPi, 0.3f);
    }
}

TEST(MotionModel, SameInputsGiveTheSameParticles) {
    // Each run builds a new model and new particles, so the random draws have to start from the
    // same state. The lift graph is included to cover floor changes too.
    const auto run = [] {
        auto particles = particlesAt(300, FloorPose{FloorIndex{0}, 5.0f, 5.0f, 0.0f, 0.3f});
        MotionModel motion(particles, liftGraph(), twoFloors(), 2);
        for (int k = 0; k < 5; ++k) {
            motion.pushOdometry(
                odometry(1000 * k, 0.7f * static_cast<float>(k), 0.0f, 0.1f * static_cast<float>(k), 0.8f));
            motion.motionStep(0.2f);
        }
        return particles;
    };
    const auto first = run();
    const auto second = run();
    for (std::size_t k = 0; k < first.size(); ++k) {
        // Compared without tolerance: one extra or reordered random draw would show up here.
        EXPECT_EQ(first[k].pose.x, second[k].pose.x);
        EXPECT_EQ(first[k].pose.yaw, second[k].pose.yaw);
        EXPECT_EQ(first[k].pose.floorIndex, second[k].pose.floorIndex);
    }
}

TEST(MotionModel, GraphFloorChangeMovesAboutHalfAPercentNearALink) {
    auto particles = particlesAt(20000, FloorPose{FloorIndex{0}, 5.0f, 5.0f, 0.0f, 0.0f});
    MotionModel motion(particles, liftGraph(), twoFloors(), 2);
    // Two equal readings with motion probability 0 leave the link as the way to another floor.
    motion.pushOdometry(odometry(1000, 0.0f, 0.0f, 0.0f, 0.0f));
    motion.pushOdometry(odometry(2000, 0.0f, 0.0f, 0.0f, 0.0f));
    motion.motionStep(0.5f);

    int changed = 0;
    for (const auto& particle : particles) {
        if (particle.pose.floorIndex != FloorIndex{1}) continue;
        ++changed;
        // Node 2 is at (6, 6). √2 m reaches the corner of a square extending 1 m each way from it,
        // and 0.75 m is allowed for the remaining noise.
        EXPECT_LE(std::hypot(particle.pose.x - 6.0f, particle.pose.y - 6.0f), 1.0f * std::sqrt(2.0f) + 0.75f);
    }
    // 0.5 % of 20000 is 100 particles, with a standard deviation near 10, so the limits leave
    // about five deviations on each side.
    EXPECT_GT(changed, 50);
    EXPECT_LT(changed, 150);
}

TEST(MotionModel, BarometerTakesParticlesUpTheLift) {
    auto particles = particlesAt(2000, FloorPose{FloorIndex{0}, 5.0f, 5.0f, 0.0f, 0.0f});
    MotionModel motion(particles, liftGraph(), twoFloors(), 2);
    motion.setUseBarometer(true);
    // The climb of 4 m equals the height difference between the two floors; the starting value of
    // 100 drops out.
    motion.pushAltimeter(altimeter(1000, 100.0f, 1.0f));
    motion.pushAltimeter(altimeter(2000, 104.0f, 1.0f));
    motion.pushOdometry(odometry(1000, 0.0f, 0.0f, 0.0f, 1.0f));
    motion.pushOdometry(odometry(2000, 0.0f, 0.0f, 0.0f, 1.0f));
    motion.motionStep(0.0f);

    const auto upstairs = std::count_if(particles.begin(), particles.end(),
                                        [](const Particle& p) { return p.pose.floorIndex == FloorIndex{1}; });
    EXPECT_GT(upstairs, 1400);
    // z follows the climb even for particles still on floor 0: if only 1400 of the 2000 had risen,
    // the mean would be 2.8.
    EXPECT_NEAR(meanOf(particles, &FloorPose::z), 4.0f, 0.2f);
    for (const auto& particle : particles) {
        if (particle.pose.floorIndex == FloorIndex{1}) {
            EXPECT_LE(std::hypot(particle.pose.x - 6.0f, particle.pose.y - 6.0f), 1.0f * std::sqrt(2.0f) + 0.5f);
        }
    }
}

TEST(MotionModel, BarometerWithoutAGraphOnlyTracksAltitude) {
    auto particles = particlesAt(5000, FloorPose{FloorIndex{0}, 5.0f, 5.0f, 0.0f, 0.0f});
    MotionModel motion(particles, PathGraph{}, twoFloors(), 2);
    motion.setUseBarometer(true);
    motion.pushAltimeter(altimeter(1000, 10.0f, 0.5f));
    motion.pushAltimeter(altimeter(2000, 11.0f, 0.5f));
    // A NaN that got through would turn the mean altitude into NaN and fail the check below.
    AltimeterRecord broken = altimeter(3000, std::nanf(""), 0.5f);
    broken.valid = false;
    motion.pushAltimeter(broken);
    motion.pushOdometry(odometry(1000, 0.0f, 0.0f, 0.0f, 1.0f));
    motion.pushOdometry(odometry(2000, 0.0f, 0.0f, 0.0f, 1.0f));
    motion.motionStep(0.5f);

    EXPECT_NEAR(meanOf(particles, &FloorPose::z), 1.0f, 0.05f);
    // The floors table is filled, but without graph links there is no place to change floors.
    EXPECT_TRUE(std::all_of(particles.begin(), particles.end(),
                            [](const Particle& p) { return p.pose.floorIndex == FloorIndex{0}; }));
}
