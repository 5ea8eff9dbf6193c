// Positioning on simulated walks through the sample building, through the entry functions.
#include <cmath>
#include <filesystem>
#include <set>

#include <gtest/gtest.h>

#include "Replay.h"
#include "SessionFile.h"
#include "TemporarySampleBuilding.h"
#include "WalkSimulator.h"

namespace {

// Simulates walks through a generated building, replays them as sessions through the positioning
// engine and compares the answers with the known truth. One temporary building serves the whole
// suite; building points into sample, so both are set and cleared together. A walk holds the
// session that is sent and the truth it is judged by. The limits on floor hits and errors are
// loose bounds on accuracy, while the tests on the simulator and the session file compare exactly.
class WalkTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        sample = new TemporarySampleBuilding(SampleBuildingOptions::small(), "engine-filter-walk");
        building = &sample->building();
    }
    static void TearDownTestSuite() {
        delete sample;
        sample = nullptr;
        building = nullptr;
    }

    static inline TemporarySampleBuilding* sample = nullptr;
    static inline const SampleBuilding* building = nullptr;
};

TEST_F(WalkTest, CleanWalkStaysOnTheRightFloorWithinThreeMetres) {
    const SimulatedWalk walk = simulateWalk(*building, WalkScenario::named("clean"));
    const ReplaySummary summary = replaySession(building->modelPath, walk.session, nullptr);
    // There is one truth pose for each set, so this shows that the replay left none out before the
    // rates below are trusted.
    EXPECT_EQ(summary.sets, walk.truth.size());
    EXPECT_EQ(summary.answers, summary.sets) << "every set answered";
    ASSERT_TRUE(summary.timeToFirstFix.has_value());
    EXPECT_LE(*summary.timeToFirstFix, 5.0);
    EXPECT_GE(summary.floorHitRate, 0.95);
    EXPECT_LT(summary.medianError, 3.0);
    EXPECT_LT(summary.error95, 8.0);
}

TEST_F(WalkTest, WalkWithoutAnInitialPoseFindsItself) {
    const SimulatedWalk walk = simulateWalk(*building, WalkScenario::named("no-init"));
    std::vector<ReplayAnswer> answers;
    const ReplaySummary summary = replaySession(building->modelPath, walk.session, nullptr, &answers);
    ASSERT_EQ(answers.size(), walk.truth.size());
    ASSERT_TRUE(summary.timeToFirstFix.has_value());
    // Without an initial pose the first fix may take 30 seconds instead of the 5 allowed on the
    // clean walk, and the floor and error limits are wider too.
    EXPECT_LE(*summary.timeToFirstFix, 30.0);
    EXPECT_GE(summary.floorHitRate, 0.9);
    EXPECT_LT(summary.medianError, 4.0);
}

TEST_F(WalkTest, SimulationIsSeededAndSessionsSurviveTheirFile) {
    WalkScenario scenario = WalkScenario::named("noisy-radio");
    scenario.seconds = 60;
    const SimulatedWalk first = simulateWalk(*building, scenario);
    const SimulatedWalk second = simulateWalk(*building, scenario);
    // The 60 seconds give 60 sets, after one config and one init message.
    ASSERT_EQ(first.session.size(), 62u) << "config, init and one set per second";
    EXPECT_TRUE(first.session[0].has_config());
    EXPECT_TRUE(first.session[1].has_init());
    const std::string path = (sample->folder() / "walk.session").string();
    writeSessionFile(path, first.session);
    const Session read = readSessionFile(path);
    ASSERT_EQ(read.size(), first.session.size());
    for (std::size_t k = 0; k < read.size(); ++k) {
        ASSERT_EQ(read[k].SerializeAsString(), first.session[k].SerializeAsString()) << k;
        // Two runs of the same scenario must agree byte for byte, noise included, so the random
        // numbers may depend on nothing but the scenario and the building.
        ASSERT_EQ(second.session[k].SerializeAsString(), first.session[k].SerializeAsString()) << k;
    }
    // Losing three bytes leaves the last message incomplete. The reader has to throw and not
    // return the shorter session as if it were whole.
    std::filesystem::resize_file(path, std::filesystem::file_size(path) - 3);
    EXPECT_THROW(readSessionFile(path), std::runtime_error) << "a cut file";
}

TEST_F(WalkTest, TheTourVisitsEveryFloorByLiftAndStairs) {
    const auto truth = walkLegs(sampleTour(), 5.0f, 1.0f, 630);
    std::set<std::uint32_t> floors;
    // The set keeps each floor once, so the count of three holds however often the tour returns to
    // a floor.
    for (const TruthPose& pose : truth) floors.insert(pose.floorIndex);
    EXPECT_EQ(floors.size(), 3u);
    EXPECT_EQ(truth.back().floorIndex, 0u) << "back on the entrance floor";
}

// The engine alone on a raw-sensor walk's own radio, with motion readings either drawn from the
// poses or made by the inertial core from the walk's motion samples.
TEST_F(WalkTest, RawSensorWalksBecomeSessionsOfTheirOwnRadioAndMotion) {
    RawWalkOptions options;
    options.seconds = 120;
    // The raw walk is simulated once and used for both kinds of motion, so the two runs differ
    // only in their pedometer readings.
    const RawSensorWalk raw = simulateRawSensorWalk(*building, options);
    for (const RawWalkMotion motion : {RawWalkMotion::ideal, RawWalkMotion::inertialCore}) {
        SCOPED_TRACE(motion == RawWalkMotion::ideal ? "ideal motion" : "inertial core");
        const SimulatedWalk walk = simulateWalkOf(*building, raw, WalkScenario::named("no-init"), motion);
        // This scenario has no init message, so the set for a second stands at index second + 1,
        // after the config.
        ASSERT_EQ(walk.session.size(), raw.seconds.size() + 1) << "config, then one set per second";
        const auto& config = walk.session.front().config();
        EXPECT_FALSE(config.usewifi());
        EXPECT_FALSE(config.usebarometer());
        EXPECT_TRUE(config.useble());

        double pedometerPath = 0.0;
        double walkedPath = 0.0;
        for (std::size_t second = 0; second < raw.seconds.size(); ++second) {
            const auto& envelope = walk.session[second + 1];
            const RawWalkSecond& heard = raw.seconds[second];
            // A multiset ignores the order of the readings but still notices when one is lost or
            // doubled.
            std::multiset<std::pair<std::uint64_t, std::int32_t>> sent;
            for (const auto& reading : envelope.set().ble().readings()) sent.insert({reading.mac(), reading.rssi()});
            std::multiset<std::pair<std::uint64_t, std::int32_t>> scanned;
            for (const HeardBeacon& beacon : heard.beacons) {
                // Major and minor become one identifier: 101 and 1 give 1010001. The cast comes
                // first so that the product is formed in 64 bits.
                scanned.insert({static_cast<std::uint64_t>(beacon.major) * 10000 + beacon.minor, beacon.rssi});
            }
            EXPECT_EQ(sent, scanned) << second;
            EXPECT_EQ(envelope.set().wifi().readings_size(), 0);
            // This has to be an ASSERT, so that a mismatch ends the test before the fix is
            // compared.
            ASSERT_EQ(envelope.set().has_gnsslocation(), heard.fix.has_value()) << second;
            if (heard.fix) {
                EXPECT_FLOAT_EQ(envelope.set().gnsslocation().pose().x(), static_cast<float>(heard.fix->x));
            }
            EXPECT_FLOAT_EQ(envelope.gt().x(), heard.pose.x);
            // The first second is skipped because the message before it is the config, which has
            // no pedometer reading. The walked distance skips it as well, so both sums cover the
            // same seconds.
            if (second > 0) {
                const auto& before = walk.session[second].set().pedometer();
                const auto& now = envelope.set().pedometer();
                // The pedometer sends a running position, so the path is the sum of the steps
                // between neighbouring sets. Its origin and heading do not matter.
                pedometerPath += std::hypot(now.x() - before.x(), now.y() - before.y());
                walkedPath += heard.pose.distanceWalked;
            }
        }
        // The tolerance is relative: for 100 m walked, between 85 and 115 m pass.
        EXPECT_NEAR(pedometerPath, walkedPath, 0.15 * walkedPath);

        const ReplaySummary summary = replaySession(building->modelPath, walk.session, nullptr);
        ASSERT_TRUE(summary.timeToFirstFix.has_value());
        EXPECT_LT(summary.medianError, 5.0);
    }
}

}  // namespace
