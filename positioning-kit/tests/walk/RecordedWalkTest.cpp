// A raw-sensor walk written as a sensor recording with truth lines, read back and played.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <vector>

#include "KitSandbox.h"
#include "SampleSensorWalk.h"
#include "SensorWalkFeeds.h"
#include "SensorWalkRecording.h"
#include "platform/foundation/ManualExecutor.h"
#include "platform/sensors/LocationHardware.h"

namespace {

// The walk lasts six seconds and is simulated once, on first use. Being static, it outlives the
// returned reference, and the tests compare against the very walk that was written.
const RawSensorWalk& shortWalk() {
    static const sensorwalk::SampleSensorWalk sample = sensorwalk::makeSampleSensorWalk(6, "recorded-walk");
    return *sample.walk;
}

// Builds the recording as text in memory, so a test can read it back whole or filter its lines
// first.
std::string written(bool withTruth) {
    std::stringstream out;
    sensorwalk::writeSensorRecording(out, shortWalk(), sensorwalk::kSampleBeaconProximityUuid, withTruth);
    return out.str();
}

TEST(RecordedWalkTest, TruthLinesComeBackAndTheRestPlaysAsTheWalkSensedIt) {
    platform::ManualExecutor executor;
    KitSandbox sandbox;
    platform::LocationHardware::shared().setAuthorization(platform::AuthorizationStatus::authorizedAlways);
    std::stringstream input(written(true));
    std::string problem;
    const auto recorded = sensorwalk::readRecordedWalk(input, &problem);
    ASSERT_TRUE(recorded) << problem;
    const RawSensorWalk& walk = shortWalk();
    // One truth line for each walk second lets the loop use the index both as the expected time
    // and as the place in walk.seconds.
    ASSERT_EQ(recorded->truth.size(), walk.seconds.size());
    for (std::size_t second = 0; second < walk.seconds.size(); ++second) {
        const auto& truth = recorded->truth[second];
        EXPECT_DOUBLE_EQ(truth.t, static_cast<double>(second));
        EXPECT_EQ(truth.floorId, walk.seconds[second].floorId);
        // Floor must match exactly, while x and y may differ from the walk by up to 1e-5.
        EXPECT_NEAR(truth.x, walk.seconds[second].pose.x, 1e-5);
        EXPECT_NEAR(truth.y, walk.seconds[second].pose.y, 1e-5);
    }
    // Motion, gyroscope and accelerometer every 10 ms, the compass every 100 ms, four lines a second
    // (altitude, beacons, truth and the fix of every other second near the entrance).
    std::size_t fixes = 0;
    for (const auto& second : walk.seconds) fixes += second.fix ? 1 : 0;
    // Each second gives 3 × 100 motion lines, 10 compass lines, one altitude and one beacon line:
    // 6 × 312 = 1872, plus the fixes. Truth lines are left out of this sum because they come back
    // in recorded->truth and are not played.
    EXPECT_EQ(recorded->recording.size(), 6u * (300 + 10 + 2) + fixes);

    recorded->recording.play();
    // Stopping half a second past second 4 leaves the fix of 4.0 as the latest one, clear of
    // anything due at second 5.
    executor.advanceBy(4.5);
    const auto lastFix = platform::LocationHardware::shared().lastLocation();
    ASSERT_TRUE(lastFix);
    const auto expected = sensorwalk::fixAt(walk, 4.0);
    ASSERT_TRUE(expected);
    EXPECT_NEAR(lastFix->coordinate.latitude, expected->coordinate.latitude, 1e-9);
    EXPECT_NEAR(lastFix->coordinate.longitude, expected->coordinate.longitude, 1e-9);
}

TEST(RecordedWalkTest, WithoutTruthNoneIsRead) {
    std::stringstream input(written(false));
    const auto recorded = sensorwalk::readRecordedWalk(input);
    // A recording without truth lines is still a valid one: the read succeeds and only the truth
    // list is empty.
    ASSERT_TRUE(recorded);
    EXPECT_TRUE(recorded->truth.empty());
}

TEST(RecordedWalkTest, DeviceMotionWithoutTheStepStreamsIsWarnedOf) {
    struct Case {
        const char* name;
        std::vector<std::string> droppedKinds;
        std::optional<std::string> missing;  // nothing: no warning
    };
    // The warning depends on device motion being present. Dropping gyro alone names gyro, dropping
    // both names both, and dropping deviceMotion as well leaves nothing to warn of.
    for (const Case& c : {
             Case{"all streams", {}, std::nullopt},
             Case{"no gyroscope", {"gyro"}, "gyro"},
             Case{"no accelerometer", {"accelerometer"}, "accelerometer"},
             Case{"neither", {"gyro", "accelerometer"}, "gyro or accelerometer"},
             Case{"no motion at all", {"gyro", "accelerometer", "deviceMotion"}, std::nullopt},
         }) {
        SCOPED_TRACE(c.name);
        std::stringstream full(written(false)), kept;
        for (std::string line; std::getline(full, line);) {
            // A line goes when it holds the kind's name in quotes. The quotes matter: searching
            // for "gyro" with them cannot match a longer word that merely begins the same way.
            const bool dropped = std::ranges::any_of(
                c.droppedKinds, [&](const auto& kind) { return line.find("\"" + kind + "\"") != std::string::npos; });
            // getline strips the newline, so it is put back to keep one entry to a line.
            if (!dropped) kept << line << "\n";
        }
        const auto recorded = sensorwalk::readRecordedWalk(kept);
        // A missing stream never fails the read; it shows only in the warning.
        ASSERT_TRUE(recorded);
        if (!c.missing) {
            EXPECT_EQ(recorded->warning, std::nullopt);
        } else {
            ASSERT_TRUE(recorded->warning);
            // Only this fragment is checked, so the text around it can change without breaking the
            // test.
            EXPECT_NE(recorded->warning->find("device-motion lines but no " + *c.missing + " lines"), std::string::npos)
                << *recorded->warning;
        }
    }
}

TEST(RecordedWalkTest, BadLinesAreRefusedWithTheirLineNumber) {
    struct Case {
        const char* lines;
        const char* problem;
    };
    for (const Case& c : {
             Case{"{\"t\": 0, \"kind\": \"truth\", \"floor\": 1.5, \"x\": 1, \"y\": 2}\n",
                  "sensor recording line 1: truth needs a whole \"floor\""},
             Case{"\n{\"t\": 0, \"kind\": \"truth\", \"floor\": 1, \"y\": 2}\n",
                  "sensor recording line 2: truth needs a finite number \"x\""},
             Case{"{\"t\": 0, \"kind\": \"truth\", \"floor\": 1, \"x\": 1, \"y\": 2}\n{\"t\": 1, \"kind\": "
                  "\"nothing\"}\n",
                  "sensor recording line 2: unknown kind \"nothing\""},
         }) {
        std::stringstream input(c.lines);
        std::string problem;
        EXPECT_FALSE(sensorwalk::readRecordedWalk(input, &problem));
        EXPECT_EQ(problem, c.problem);
    }
}

}  // namespace
