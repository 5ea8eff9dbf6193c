/*
 * Feeds motion and altitude readings to the managers in two ways and checks what their handlers
 * receive. Scripted samples and failures are pushed in by hand and wait on the main queue until
 * the executor runs. Simulations are functions of time that the streams sample at their own
 * intervals while the executor advances virtual time, so no test waits in real time. Availability,
 * scripts and simulations live in the shared MotionHardware, which the sandbox encloses for each
 * test.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/ManualExecutor.h"
#include "platform/sensors/Altimeter.h"
#include "platform/sensors/MotionHardware.h"
#include "platform/sensors/MotionManager.h"
#include "platform/testing/HardwareSandbox.h"

namespace platform {
namespace {

// Only the rotation about z varies, so it serves as the mark by which tests tell samples apart. No
// timestamp is set here.
DeviceMotion motionAt(double rotationZ) {
    DeviceMotion sample;
    sample.rotationRate = {0.0, 0.0, rotationZ};
    sample.gravity = {0.0, 0.0, -1.0};
    sample.userAcceleration = {0.1, 0.0, 0.0};
    sample.attitude.pitch = 0.2;
    sample.magneticField.field = {20.0, -5.0, -40.0};
    sample.magneticField.accuracy = MagneticFieldCalibrationAccuracy::high;
    return sample;
}

// The executor and sandbox are declared first, so they are ready before the manager is made and
// are destroyed after it.
class MotionSensorsTest : public ::testing::Test {
protected:
    ManualExecutor executor;
    testing::HardwareSandbox sandbox;
    MotionHardware& hardware = MotionHardware::shared();
    std::shared_ptr<MotionManager> manager = MotionManager::make();
    bool allOnMain = true;

    // Called from inside handlers. One call off the main queue leaves allOnMain false for good.
    void checkMain() { allOnMain = allOnMain && DispatchQueue::main().isCurrent(); }
};

TEST_F(MotionSensorsTest, ScriptedSamplesReachEachRunningStreamInOrder) {
    std::vector<double> rotations;
    std::vector<double> gyroTimes;
    std::vector<double> accelerationZ;
    // The handlers take their arguments as auto because each stream has its own sample type,
    // passed as an optional next to an optional error.
    manager->startDeviceMotionUpdates(AttitudeReferenceFrame::xArbitraryCorrectedZVertical, DispatchQueue::main(),
                                      [&](auto sample, auto error) {
                                          checkMain();
                                          ASSERT_FALSE(error);
                                          rotations.push_back(sample->rotationRate.z);
                                      });
    manager->startGyroUpdates(DispatchQueue::main(), [&](auto sample, auto) {
        checkMain();
        gyroTimes.push_back(sample->timestamp);
    });
    manager->startAccelerometerUpdates(DispatchQueue::main(), [&](auto sample, auto) {
        checkMain();
        accelerationZ.push_back(sample->acceleration.z);
    });
    // Nothing reaches the vectors yet: the samples queue up until the executor runs, and each
    // stream must keep its own order.
    for (double z : {0.1, 0.2, 0.3}) hardware.deliverDeviceMotion(motionAt(z));
    hardware.deliverGyro(GyroData{5.0, {0.0, 0.0, 1.0}});
    hardware.deliverGyro(GyroData{5.01, {0.0, 0.0, 1.0}});
    hardware.deliverAccelerometer(AccelerometerData{5.0, {0.0, 0.0, -1.0}});
    executor.runUntilIdle();

    EXPECT_EQ(rotations, (std::vector<double>{0.1, 0.2, 0.3}));
    EXPECT_EQ(gyroTimes, (std::vector<double>{5.0, 5.01}));
    EXPECT_EQ(accelerationZ, (std::vector<double>{-1.0}));
    EXPECT_TRUE(allOnMain);
    EXPECT_EQ(manager->attitudeReferenceFrame(), AttitudeReferenceFrame::xArbitraryCorrectedZVertical);
    // The latest sample can also be read from the manager itself, besides being pushed to the
    // handler.
    ASSERT_TRUE(manager->deviceMotion());
    EXPECT_EQ(manager->deviceMotion()->magneticField.field.z, -40.0);

    manager->stopDeviceMotionUpdates();
    // Delivered after the stop, so the count must remain at three even though the queue runs
    // again.
    hardware.deliverDeviceMotion(motionAt(0.4));
    executor.runUntilIdle();
    EXPECT_EQ(rotations.size(), 3u);
}

TEST_F(MotionSensorsTest, SimulatedDeviceIsSampledAtEachStreamsIntervalOnVirtualTime) {
    // The simulation is handed the time and returns a sample without a timestamp. The times
    // checked below must therefore be stamped on by the stream.
    hardware.setMotionSimulation([](double t) { return motionAt(t); });
    manager->setDeviceMotionUpdateInterval(0.005);  // 200 Hz
    // 0.02 s is 50 samples a second against 200 for device motion: the two streams tick
    // independently although one simulation feeds both.
    manager->setAccelerometerUpdateInterval(0.02);
    std::vector<double> motionTimes;
    std::vector<AccelerometerData> accelerations;
    manager->startDeviceMotionUpdates(AttitudeReferenceFrame::xArbitraryCorrectedZVertical, DispatchQueue::main(),
                                      [&](auto sample, auto) { motionTimes.push_back(sample->timestamp); });
    manager->startAccelerometerUpdates(DispatchQueue::main(),
                                       [&](auto sample, auto) { accelerations.push_back(*sample); });
    const double start = executor.clock().secondsSinceBoot();
    // The first sample falls one interval after the start and the end of the advance counts: 1 /
    // 0.005 gives 200 samples, the last at exactly start + 1.0.
    executor.advanceBy(1.0);

    ASSERT_EQ(motionTimes.size(), 200u);
    // Index 0 belongs to start + 0.005, hence i + 1. The tolerance absorbs rounding in the summed
    // intervals.
    for (std::size_t i = 0; i < motionTimes.size(); ++i) EXPECT_NEAR(motionTimes[i], start + 0.005 * (i + 1), 1e-9);
    ASSERT_EQ(accelerations.size(), 50u);
    // The accelerometer reads gravity plus the user's acceleration.
    EXPECT_NEAR(accelerations.front().acceleration.x, 0.1, 1e-12);
    // No accelerometer script is installed, so the reading is derived from the motion simulation:
    // x is 0 + 0.1 and z is -1 + 0.
    EXPECT_NEAR(accelerations.front().acceleration.z, -1.0, 1e-12);

    manager->stopDeviceMotionUpdates();
    manager->stopAccelerometerUpdates();
    // A second further second of virtual time shows that the stop ends the periodic sampling as
    // well.
    executor.advanceBy(1.0);
    EXPECT_EQ(motionTimes.size(), 200u);
    EXPECT_EQ(accelerations.size(), 50u);
}

TEST_F(MotionSensorsTest, SensorFailuresReachOnlyTheirOwnStreamsAsErrors) {
    std::vector<std::string> heard;
    // Builds a handler that fits any stream. The name is captured by value because the parameter
    // is gone when the handler runs; the log is shared by reference.
    auto note = [&](const std::string& stream) {
        return [&heard, stream](auto sample, std::optional<Error> error) {
            heard.push_back(stream + (error ? " error " + std::to_string(error->code) : " sample"));
            // Exactly one of the two is set: a handler never gets both a sample and an error, nor
            // neither.
            EXPECT_NE(sample.has_value(), error.has_value());
        };
    };
    manager->startDeviceMotionUpdates(AttitudeReferenceFrame::xArbitraryZVertical, DispatchQueue::main(),
                                      note("motion"));
    manager->startGyroUpdates(DispatchQueue::main(), note("gyro"));
    auto altimeter = Altimeter::make();
    altimeter->startRelativeAltitudeUpdates(DispatchQueue::main(), note("altitude"));
    // The gyro stream runs alongside and must not hear this failure. Across streams, the log keeps
    // the order in which events were fed in.
    hardware.fail(MotionSensor::deviceMotion, Error("CMErrorDomain", 102));
    hardware.deliverGyro(GyroData{1.0, {}});
    hardware.fail(MotionSensor::altimeter, Error("CMErrorDomain", 105));
    executor.runUntilIdle();
    EXPECT_EQ(heard, (std::vector<std::string>{"motion error 102", "gyro sample", "altitude error 105"}));
}

TEST_F(MotionSensorsTest, StreamsOfMissingSensorsDoNotStart) {
    // Set before the starts, because a start on a missing sensor is what has to be ignored.
    hardware.setAvailability(MotionAvailability{
        .deviceMotion = false, .gyro = false, .accelerometer = true, .magnetometer = false, .relativeAltitude = false});
    int heard = 0;
    manager->startDeviceMotionUpdates(AttitudeReferenceFrame::xArbitraryZVertical, DispatchQueue::main(),
                                      [&](auto, auto) { ++heard; });
    auto altimeter = Altimeter::make();
    altimeter->startRelativeAltitudeUpdates(DispatchQueue::main(), [&](auto, auto) { ++heard; });
    // Samples are delivered even so, to show that no stream was left listening.
    hardware.deliverDeviceMotion(motionAt(0.1));
    hardware.deliverAltitude(AltitudeData{1.0, 0.0, 101.3});
    executor.runUntilIdle();
    EXPECT_EQ(heard, 0);
    EXPECT_FALSE(manager->isDeviceMotionActive());
    EXPECT_FALSE(manager->isMagnetometerAvailable());
    EXPECT_FALSE(Altimeter::isRelativeAltitudeAvailable());
}

TEST_F(MotionSensorsTest, AltimeterHandsPressureInKilopascalWithItsTimestamp) {
    auto altimeter = Altimeter::make();
    std::vector<AltitudeData> heard;
    altimeter->startRelativeAltitudeUpdates(DispatchQueue::main(), [&](auto sample, auto) {
        checkMain();
        heard.push_back(*sample);
    });
    hardware.deliverAltitude(AltitudeData{12.0, 0.0, 101.325});
    hardware.deliverAltitude(AltitudeData{13.0, 3.5, 101.284});
    executor.runUntilIdle();
    ASSERT_EQ(heard.size(), 2u);
    // Compared exactly, since the values are passed through without any conversion.
    EXPECT_EQ(heard[1].timestamp, 13.0);
    EXPECT_EQ(heard[1].pressure, 101.284);
    EXPECT_EQ(heard[1].relativeAltitude, 3.5);

    // A simulated climb, read once a second.
    hardware.setAltitudeSimulation([start = executor.clock().secondsSinceBoot()](double t) {
        return AltitudeData{0.0, (t - start) * 0.5, 101.325 - (t - start) * 0.006};
    });
    // Starting again replaces the first handler. Both append to the same vector, so if both were
    // running, four readings would add eight entries instead of four.
    altimeter->startRelativeAltitudeUpdates(DispatchQueue::main(),
                                            [&](auto sample, auto) { heard.push_back(*sample); });
    executor.advanceBy(4.0);
    ASSERT_EQ(heard.size(), 6u);
    // After four seconds: 4 × 0.5 = 2.0 m, and 101.325 - 4 × 0.006 = 101.301 kPa.
    EXPECT_NEAR(heard.back().relativeAltitude, 2.0, 1e-9);
    EXPECT_NEAR(heard.back().pressure, 101.301, 1e-9);
    EXPECT_TRUE(allOnMain);
}

}  // namespace
}  // namespace platform
