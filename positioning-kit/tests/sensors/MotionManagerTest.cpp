/*
 * Drives the shared motion manager with scripted heading, altitude, accelerometer and device
 * motion samples. Samples pass through the main queue into the manager and the shared sensor
 * buffer, and a tick copies the latest records into a message set. Calibration states and
 * dead-reckoned poses go to the delegate instead. The manager outlives each test, so the fixture
 * attaches a delegate on construction, then stops the manager and detaches the delegate on
 * destruction. Virtual time makes sample counts and timestamps predictable.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "Location/Internal/Sensors/OBNMotionManager.h"
#include "NetworkRest/OBNDiagnosisServices.h"
#include "platform/foundation/NotificationCenter.h"
#include "SensorTestSupport.h"

namespace {

// Keeps the calibration states in order, but only counts the poses, since their values aren't
// checked here.
struct MotionDelegate : OBNMotionManagerProtocol {
    void updateState(std::int32_t state) override { states.push_back(state); }
    void updateFromDeadReckoningWithX(float x, float y, float yaw) override { ++poses; }
    std::vector<std::int32_t> states;
    int poses = 0;
};

class MotionManagerTest : public SensorTest {
protected:
    MotionManagerTest() { manager->delegate = delegate; }
    // The manager is shared by the whole process, so whatever is left running would reach the next
    // test. The drain comes last and runs work queued by the stops while the executor, a base
    // class member, still exists.
    ~MotionManagerTest() override {
        manager->stopDeadReckoning();
        manager->stop();
        manager->delegate = nullptr;
        drain();
    }

    // Uses one angle for both true and magnetic heading, so the expected yaw doesn't depend on
    // which of them the manager reads. It also drains, so callers can check the result at once.
    void heading(double trueHeading, double accuracy, double x = 10, double y = -20, double z = 30) {
        platform::Heading sample;
        sample.trueHeading = trueHeading;
        sample.magneticHeading = trueHeading;
        sample.headingAccuracy = accuracy;
        sample.x = x;
        sample.y = y;
        sample.z = z;
        platform::LocationHardware::shared().updateHeading(sample);
        drain();
    }
    // Starts from an empty message each time, so a field found in the returned set was put there
    // by this call.
    OBNMSet tick() {
        OBNMOrbenaMessage message;
        manager->completeDataInMessage(&message);
        return message.set();
    }
    // Device motion from `simulation`, with the gyroscope, accelerometer and altimeter absent.
    template <typename Simulation>
    void simulateDeviceMotionOnly(Simulation simulation) {
        platform::MotionAvailability availability;
        availability.gyro = false;
        availability.accelerometer = false;
        availability.relativeAltitude = false;
        platform::MotionHardware::shared().setAvailability(availability);
        platform::MotionHardware::shared().setMotionSimulation(std::move(simulation));
    }

    std::shared_ptr<OBNMotionManager> manager = OBNMotionManager::sharedManager();
    std::shared_ptr<MotionDelegate> delegate = std::make_shared<MotionDelegate>();
};

TEST_F(MotionManagerTest, HeadingAccuracyLevels) {
    struct Case {
        float accuracy;
        std::int32_t level;
    };
    // The upper bound of a band belongs to it: 30 still gives 3 and 30.5 gives 2. A negative
    // accuracy and one above 90 both give -1.
    for (Case c :
         {Case{-1, -1}, Case{0, 3}, Case{30, 3}, Case{30.5f, 2}, Case{45, 2}, Case{60, 1}, Case{90, 0}, Case{95, -1}}) {
        EXPECT_EQ(OBNMotionManager::calculateAccuracyRangeFromAccuracy(c.accuracy), c.level) << c.accuracy;
    }
}

TEST_F(MotionManagerTest, HeadingsSetYawTheBufferAndTheCalibrationState) {
    manager->start();
    heading(270, 10);
    // Yaw is in radians and wraps past 180 degrees: 270 becomes 270 - 360 = -90 degrees, or -π/2,
    // while 180 below stays at +π.
    EXPECT_FLOAT_EQ(manager->yaw, static_cast<float>(-std::numbers::pi / 2));
    heading(180, 10);
    EXPECT_FLOAT_EQ(manager->yaw, static_cast<float>(std::numbers::pi));
    // Two headings with an accuracy of 10 must not trouble the delegate with a state.
    EXPECT_TRUE(delegate->states.empty());
    heading(90, -1, 1, 2, 3);
    // The delegate gets 4, not the -1 that calculateAccuracyRangeFromAccuracy returns for this
    // accuracy.
    EXPECT_EQ(delegate->states, std::vector<std::int32_t>{4});
    // The out-of-range heading still reaches the buffer, and the set's magnetometer.
    OBNMSet set = tick();
    EXPECT_FLOAT_EQ(set.magnetometer().x(), 1);
    EXPECT_FLOAT_EQ(set.magnetometer().y(), 2);
    EXPECT_FLOAT_EQ(set.magnetometer().z(), 3);
}

TEST_F(MotionManagerTest, ATickBeforeAnySampleStillCarriesItsFields) {
    manager->start();
    OBNMSet set = tick();
    // Presence is checked apart from the value, because an absent protobuf number also reads as 0.
    EXPECT_TRUE(set.has_barometer());
    EXPECT_EQ(set.barometer().pressure(), 0.0f);
    EXPECT_TRUE(set.has_magnetometer());
    EXPECT_TRUE(set.has_altimeter());
    EXPECT_EQ(set.altimeter().elevation(), 0.0f);
    EXPECT_TRUE(set.has_pedometer());
    EXPECT_EQ(set.pedometer().motionprob(), 0.0f);
    EXPECT_FALSE(set.has_compass());  // a fresh pedometer does not trust its compass
    ASSERT_TRUE(OBNSensorsBuffer::sharedBuffer().pedometerReading);
}

TEST_F(MotionManagerTest, AltitudeSamplesBecomeBarometerAndAltimeterRecords) {
    manager->start();
    platform::AltitudeData sample;
    sample.timestamp = 12.3456;
    sample.pressure = 101.325;
    platform::MotionHardware::shared().deliverAltitude(sample);
    drain();
    const auto& buffer = OBNSensorsBuffer::sharedBuffer();
    ASSERT_TRUE(buffer.barometerReading);
    // Pressure arrives in kilopascals and is stored in hectopascals: 101.325 × 10 = 1013.25.
    EXPECT_FLOAT_EQ(buffer.barometerReading->pressure, 1013.25f);
    // The sample's 12.3456 s become milliseconds with the fraction cut off, so 12345.6 gives
    // 12345.
    EXPECT_EQ(buffer.barometerReading->timestamp, 12345);
    ASSERT_TRUE(buffer.altimeterReading);
    // The altimeter record carries whole seconds of the wall clock, not the sample's own time, so
    // its timestamp can't be compared with the barometer's milliseconds.
    EXPECT_EQ(buffer.altimeterReading->timestamp, static_cast<std::int64_t>(executor.clock().secondsSince1970()));
    EXPECT_FLOAT_EQ(tick().barometer().pressure(), 1013.25f);
}

TEST_F(MotionManagerTest, WithoutDeviceMotionNoMotionStreamRunsButHeadingDoes) {
    platform::MotionAvailability availability;
    // Only device motion is switched off here, yet the gyroscope, accelerometer and altimeter must
    // stay idle too. Heading comes from the location manager and doesn't depend on it.
    availability.deviceMotion = false;
    platform::MotionHardware::shared().setAvailability(availability);
    manager->start();
    EXPECT_FALSE(manager->motionManager->isGyroActive());
    EXPECT_FALSE(manager->motionManager->isAccelerometerActive());
    EXPECT_FALSE(manager->motionManager->isDeviceMotionActive());
    EXPECT_FALSE(manager->altimeter->isActive());
    EXPECT_TRUE(manager->locationManager->isUpdatingHeading());
    EXPECT_TRUE(tick().has_pedometer());
}

TEST_F(MotionManagerTest, DeadReckonedPosesReachTheDelegateEveryFourthSampleAt50Hz) {
    manager->start();
    manager->initDeadReckoning();
    // Forty samples 0.02 s apart cover 0.8 s, and one pose for every fourth sample makes ten.
    for (int sample = 0; sample < 40; ++sample) {
        advance(0.02);
        platform::AccelerometerData data;
        // An acceleration of 1 g along z alone is gravity on a device at rest, so no steps are
        // simulated.
        data.acceleration = {0.0, 0.0, -1.0};
        platform::MotionHardware::shared().deliverAccelerometer(data);
        drain();
    }
    // Time gathered before this run may bring the first pose forward by a sample.
    EXPECT_GE(delegate->poses, 9);
    EXPECT_LE(delegate->poses, 10);
    manager->stopDeadReckoning();
    // A sample delivered after the stop must not take the count past the bound.
    platform::MotionHardware::shared().deliverAccelerometer({});
    drain();
    EXPECT_LE(delegate->poses, 10);
}

TEST_F(MotionManagerTest, DeviceMotionRecordsStayBoundedOverAnHourAt200Hz) {
    simulateDeviceMotionOnly([](double secondsSinceBoot) {
        platform::DeviceMotion motion;
        motion.timestamp = secondsSinceBoot;
        motion.userAcceleration = {0.01 * std::sin(secondsSinceBoot), 0.0, 0.0};
        return motion;
    });
    manager->start();
    // An hour at 200 Hz brings 720,000 samples, so the records would grow without limit if old
    // ones weren't dropped.
    advance(3600);
    EXPECT_EQ(manager->deviceMotionMeasures.size(), OBNMotionManager::kDeviceMotionRecordsKept);
    ASSERT_TRUE(manager->lastDeviceMotionData());
    // Samples are 5 ms apart, so the newest record may trail the clock by a little; the tolerance
    // covers two periods.
    EXPECT_NEAR(manager->lastDeviceMotionData()->timestamp, executor.clock().secondsSinceBoot(), 0.01);
    // Passing the newest timestamp empties the list, so the call removes the records up to and
    // including the given time, not those after it.
    manager->removeDataSince(manager->deviceMotionMeasures.back()->timestamp);
    EXPECT_TRUE(manager->deviceMotionMeasures.empty());
}

TEST_F(MotionManagerTest, DeviceMotionIsPublishedOnlyWhileTheDiagnosisSwitchesAreOn) {
    simulateDeviceMotionOnly([](double secondsSinceBoot) {
        platform::DeviceMotion motion;
        motion.timestamp = secondsSinceBoot;
        return motion;
    });
    int published = 0;
    // The observer captures a local counter by reference, so it has to be removed before the test
    // returns.
    auto token = platform::NotificationCenter::defaultCenter().addObserver(
        "OBNDeviceMotionMeasuredNotification", nullptr, [&](const platform::Notification&) { ++published; });
    auto& diagnosis = OBNDiagnosisServices::sharedManager();
    manager->start();
    diagnosis.setStoreInternalData(true);  // without diagnosis mode: still off
    advance(1);
    EXPECT_EQ(published, 0);
    diagnosis.setDiagnosisMode(true);
    advance(1);
    EXPECT_GT(published, 0);
    // The diagnosis service is shared too, so both switches are turned off again for the tests
    // that follow.
    diagnosis.setDiagnosisMode(false);
    diagnosis.setStoreInternalData(false);
    platform::NotificationCenter::defaultCenter().removeObserver(token);
}

}  // namespace
