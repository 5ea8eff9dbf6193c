/*
 * Loads sensor recordings, one JSON object per line, and checks both their playback and their
 * rejection. Playing a recording pushes its entries into the simulated hardware at their times on
 * the virtual clock. From there they pass through the ordinary managers to one Listener, which
 * logs time, kind and value. Managers must be started and their first reports drained before
 * playback, or those reports would mix with the recorded ones.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "platform/foundation/Clock.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/ManualExecutor.h"
#include "platform/sensors/Altimeter.h"
#include "platform/sensors/CentralManager.h"
#include "platform/sensors/LocationHardware.h"
#include "platform/sensors/LocationManager.h"
#include "platform/sensors/MotionHardware.h"
#include "platform/sensors/MotionManager.h"
#include "platform/sensors/SensorRecording.h"
#include "platform/testing/HardwareSandbox.h"

namespace platform {
namespace {

// Notes, with the virtual time, everything the managers hand on.
class Listener : public LocationManagerDelegate, public CentralManagerDelegate {
public:
    std::vector<std::string> heard;

    // Logs only the first fix of a batch, which is enough here because each recorded line holds
    // one.
    void didUpdateLocations(LocationManager&, const std::vector<Location>& fixes) override {
        note("location", fixes.front().coordinate.latitude);
    }
    void didUpdateHeading(LocationManager&, const Heading& heading) override {
        note("heading", heading.magneticHeading);
    }
    void didRangeBeacons(LocationManager&, const std::vector<Beacon>& beacons, const BeaconRegion&) override {
        note("beacons", beacons.size());
    }
    void centralManagerDidUpdateState(CentralManager& manager) override {
        note("bluetooth", static_cast<int>(manager.state()));
    }
    // Motion and altitude streams report to handlers rather than delegates; their lambdas write to
    // the same log through this.
    void sample(const std::string& kind, double value) { note(kind, value); }

private:
    // Default stream formatting keeps the expected text short: 1.0 prints as "1" and 40.47 as it
    // stands.
    void note(const std::string& kind, double value) {
        std::ostringstream line;
        line << clock().secondsSinceBoot() - start_ << " " << kind << " " << value;
        heard.push_back(line.str());
    }
    // Times count from the listener's creation. They equal the recording's own "t" only as long as
    // virtual time does not advance between creating the listener and playing.
    const double start_ = clock().secondsSinceBoot();
};

class SensorRecordingTest : public ::testing::Test {
protected:
    ManualExecutor executor;
    testing::HardwareSandbox sandbox;
};

TEST_F(SensorRecordingTest, PlaysEveryKindAtItsTimeAndInOrder) {
    // The permission comes first because the location entries after it are delivered only with it.
    // The blank line is skipped, and two entries share 0.5 to test that file order decides between
    // equal times.
    std::istringstream file(R"({"t": 0.0, "kind": "authorization", "status": 4}
{"t": 0.5, "kind": "location", "latitude": 40.47, "longitude": -3.56, "horizontalAccuracy": 8}

{"t": 0.5, "kind": "heading", "magneticHeading": 270, "headingAccuracy": 15, "field": [20, -3, -41]}
{"t": 1.0, "kind": "beacons", "beacons": [{"uuid": "4F52B3E1-96AC-4D27-8B5E-0C19F7A2D615", "major": 1, "minor": 2, "rssi": -70}]}
{"t": 1.25, "kind": "deviceMotion", "rotationRate": [0, 0, 0.3], "gravity": [0, 0, -1], "pitch": 0.1}
{"t": 1.5, "kind": "altitude", "relativeAltitude": 0.4, "pressure": 101.3}
{"t": 2.0, "kind": "bluetooth", "state": 4}
)");
    std::string problem;
    auto recording = SensorRecording::read(file, &problem);
    ASSERT_TRUE(recording) << problem;
    auto listener = std::make_shared<Listener>();
    // Seven entries but six logged lines below: the listener does not override the authorization
    // callback. The duration is the time of the last entry.
    EXPECT_EQ(recording->size(), 7u);
    EXPECT_EQ(recording->duration(), 2.0);

    auto location = LocationManager::make();
    location->setDelegate(listener);
    location->startUpdatingLocation();
    location->startUpdatingHeading();
    // Lower case against the recording's upper case, so the match must ignore letter case.
    location->startRangingBeacons(BeaconRegion("4f52b3e1-96ac-4d27-8b5e-0c19f7a2d615", "kit"));
    auto motion = MotionManager::make();
    motion->startDeviceMotionUpdates(AttitudeReferenceFrame::xArbitraryCorrectedZVertical, DispatchQueue::main(),
                                     [&](auto sample, auto) { listener->sample("motion", sample->rotationRate.z); });
    auto altimeter = Altimeter::make();
    altimeter->startRelativeAltitudeUpdates(DispatchQueue::main(),
                                            [&](auto sample, auto) { listener->sample("pressure", sample->pressure); });
    auto bluetooth = CentralManager::make(listener);
    // Delivers what setting up the managers has queued, such as the first Bluetooth state, and
    // wipes it so that only played entries remain.
    executor.runUntilIdle();
    listener->heard.clear();

    recording->play();
    // Goes past the last entry at 2.0, so an entry played late or twice would be noticed.
    executor.advanceBy(3.0);
    EXPECT_EQ(listener->heard, (std::vector<std::string>{"0.5 location 40.47", "0.5 heading 270", "1 beacons 1",
                                                         "1.25 motion 0.3", "1.5 pressure 101.3", "2 bluetooth 4"}));
}

TEST_F(SensorRecordingTest, MalformedLinesFailTheLoadNamingTheLine) {
    // Each faulty line is paired with a fragment its message must contain. The limits are tested
    // just outside or well past the range: latitude 91, state 6 where 5 is the last, and a major
    // of 70000, more than 16 bits can hold.
    const std::vector<std::pair<std::string, std::string>> cases{
        {R"({"t": 0, "kind": "location", "latitude": 91, "longitude": 0, "horizontalAccuracy": 5})", "out of range"},
        {R"({"t": 0, "kind": "gyro", "rotationRate": [1, 2]})", "3 numbers"},
        {R"({"t": 0, "kind": "deviceMotion", "quaternion": [0, 0, "z", 1]})", "4 numbers"},
        {R"({"t": 0, "kind": "bluetooth", "state": 6})", "from 0 to 5"},
        {R"({"t": 0, "kind": "altitude"})", "missing \"pressure\""},
        {R"({"t": 0, "kind": "teleport"})", "unknown kind"},
        {R"({"kind": "heading", "magneticHeading": 1, "headingAccuracy": 1})", "missing \"t\""},
        {R"([1, 2, 3])", "not a JSON object"},
        {R"({"t": 0, "kind": "beacons", "beacons": [{"uuid": "A", "major": 70000, "minor": 1, "rssi": -60}]})",
         "major"},
        {"{\"t\": 0, \"kind\": ", "parse"},
    };
    for (const auto& [line, reason] : cases) {
        std::istringstream file("{\"t\": 0, \"kind\": \"bluetooth\", \"state\": 5}\n" + line + "\n");
        std::string problem;
        EXPECT_FALSE(SensorRecording::read(file, &problem)) << line;
        EXPECT_NE(problem.find("line 2"), std::string::npos) << problem;
        EXPECT_NE(problem.find(reason), std::string::npos) << problem;
    }
    // Each line is valid by itself; the load fails because the time falls from 2 to 1.
    std::istringstream backwards(
        "{\"t\": 2, \"kind\": \"bluetooth\", \"state\": 5}\n{\"t\": 1, \"kind\": \"bluetooth\", \"state\": 4}\n");
    std::string problem;
    EXPECT_FALSE(SensorRecording::read(backwards, &problem));
    EXPECT_NE(problem.find("backwards"), std::string::npos);
    // A file that cannot be opened gives an empty result like a malformed one, not an exception.
    EXPECT_FALSE(SensorRecording::load("/nonexistent/walk.jsonl", &problem));
}

}  // namespace
}  // namespace platform
