// One positioning tick a second over scripted sensors: the managers fill their fields of the set
// in the order the location service calls them.
#include <gtest/gtest.h>

#include <sstream>

#include "Beacon/OBNBeaconManager.h"
#include "Location/Internal/Sensors/OBNGPSManager.h"
#include "Location/Internal/Sensors/OBNMotionDetector.h"
#include "Location/Internal/Sensors/OBNMotionManager.h"
#include "Location/Internal/Sensors/OBNSensorTime.h"
#include "SensorTestSupport.h"
#include "platform/sensors/SensorRecording.h"

namespace {

// One JSON object per line, with t in seconds. The magnetic and true headings differ, 90 and 92,
// so the bearing shows which one was used. The beacon is heard twice, in the first second with a
// signal strength and in the next with an RSSI of 0.
const char* kScript =
    R"({"t":0.1,"kind":"heading","magneticHeading":90,"trueHeading":92,"headingAccuracy":15,"field":[20,-5,40]}
{"t":0.2,"kind":"altitude","pressure":101.3}
{"t":0.3,"kind":"location","latitude":40.0001,"longitude":-3.0002,"horizontalAccuracy":6}
{"t":0.5,"kind":"beacons","beacons":[{"uuid":"F7826DA6-4FA2-4E98-8024-BC5B71E0893E","major":3,"minor":7,"rssi":-65}]}
{"t":1.5,"kind":"beacons","beacons":[{"uuid":"F7826DA6-4FA2-4E98-8024-BC5B71E0893E","major":3,"minor":7,"rssi":0}]}
)";

// Starts all four sources before a test's script plays. The member initialisers have run by then,
// so the detector can take the shared motion manager as its delegate in the constructor's first
// line.
class PositioningTickTest : public SensorTest {
protected:
    PositioningTickTest() {
        detector->delegate = motion;
        gps->startReportingGPSLocationForBuilding(makeBuilding(0.0f));
        motion->start();
        detector->start();
        // The filter list is empty, and the scripted beacon must still be reported.
        beacons->startReportingBeaconMeasuresWithLocationRequest(OBNLocationRequest(), {});
        drain();
    }
    ~PositioningTickTest() override {
        // The motion manager outlives the test, so each source is stopped and the queue drained
        // while the executor still exists.
        beacons->stopReportingBeaconMeasures();
        gps->stopReportingGPSLocation();
        motion->stop();
        detector->stop();
        drain();
    }

    // What the indoor positioning manager does once a second.
    OBNMSet tick() {
        OBNMOrbenaMessage message;
        message.set_timestamp(static_cast<std::uint64_t>(OBNMillisecondsSince1970(OBNCurrentDate())));
        // The detector has to go first: the motion manager writes the same pedometer field
        // afterwards, and its value must be the one that stays.
        detector->completeDataInMessage(&message);
        motion->completeDataInMessage(&message);
        beacons->completeDataInMessage(&message, previousTick);
        gps->completeDataInMessage(&message);
        // Moved on only after the beacon manager has used the old value, which tells it when the
        // last tick was.
        previousTick = OBNCurrentDate();
        return message.set();
    }

    std::shared_ptr<OBNMotionManager> motion = OBNMotionManager::sharedManager();
    std::shared_ptr<OBNMotionDetector> detector = std::make_shared<OBNMotionDetector>();
    std::shared_ptr<OBNBeaconManager> beacons = OBNBeaconManager::make();
    std::shared_ptr<OBNGPSManager> gps = OBNGPSManager::initWithCLLocationManager(platform::LocationManager::make());
    OBNDate previousTick = OBNCurrentDate();
};

TEST_F(PositioningTickTest, ScriptedSensorsFillEachTicksSet) {
    std::istringstream script(kScript);
    std::string problem;
    auto recording = platform::SensorRecording::read(script, &problem);
    ASSERT_TRUE(recording) << problem;
    // Playing comes before the clock moves. The first advance then covers the events from 0.1 to
    // 0.5 s and the second the one at 1.5 s.
    recording->play();

    advance(1.0);
    OBNMSet first = tick();
    EXPECT_FLOAT_EQ(first.barometer().pressure(), 1013.0f);
    EXPECT_FLOAT_EQ(first.magnetometer().x(), 20);
    EXPECT_FLOAT_EQ(first.magnetometer().y(), -5);
    EXPECT_FLOAT_EQ(first.magnetometer().z(), 40);
    EXPECT_TRUE(first.has_altimeter());
    // The motion manager's probability replaces the detector's.
    EXPECT_EQ(first.pedometer().motionprob(), OBNSensorsBuffer::sharedBuffer().pedometerReading->motionProb);
    ASSERT_EQ(first.ble().readings_size(), 1);
    // The beacon's number joins major and minor as major × 10000 + minor, so 3 and 7 give 30007.
    EXPECT_EQ(first.ble().readings(0).mac(), 30007u);
    EXPECT_EQ(first.ble().readings(0).rssi(), -65);
    EXPECT_EQ(first.ble().readings(0).layout(), "F7826DA6-4FA2-4E98-8024-BC5B71E0893E");
    ASSERT_TRUE(first.has_gnsslocation());
    // The location was scripted at 0.3 s, but at this tick its timestamp is the current time.
    EXPECT_EQ(first.gnsslocation().earthlocation().timestamp(),
              static_cast<std::uint64_t>(OBNMillisecondsSince1970(OBNCurrentDate())));
    EXPECT_FLOAT_EQ(first.gnsslocation().earthlocation().bearing(), 90.0f);  // the magnetic heading

    advance(1.0);
    OBNMSet second = tick();
    // Heard without a signal strength: the tracked beacon's last RSSI of the 5 s before the previous tick.
    ASSERT_EQ(second.ble().readings_size(), 1);
    EXPECT_EQ(second.ble().readings(0).rssi(), -65);
    // A reading filled in from an earlier RSSI carries no UUID in its layout, unlike the direct
    // one in the first tick.
    EXPECT_EQ(second.ble().readings(0).layout(), "");

    // Forty silent seconds separate what expires from what stays: beacon readings vanish, while
    // the pressure and the last location remain. The location keeps its old time, by now more than
    // 30 s behind the clock.
    advance(40.0);
    OBNMSet late = tick();
    EXPECT_EQ(late.ble().readings_size(), 0);
    EXPECT_FLOAT_EQ(late.barometer().pressure(), 1013.0f);  // the last record stays
    EXPECT_LT(late.gnsslocation().earthlocation().timestamp(),
              static_cast<std::uint64_t>(OBNMillisecondsSince1970(OBNCurrentDate())) - 30'000);
}

}  // namespace
