/*
 * Offers device motion, gyroscope and accelerometer as three independent streams, each with its
 * own handler, queue and running state. Callers create a manager through make(), set an interval
 * where wanted, then start a stream; samples then arrive by callback until it is stopped.
 * MotionHardware feeds scripted samples and errors through the private methods, as a friend.
 */
#pragma once

#include <memory>
#include <mutex>
#include <optional>

#include "platform/foundation/DispatchQueue.h"
#include "platform/sensors/MotionHardware.h"
#include "platform/sensors/MotionTypes.h"
#include "platform/sensors/SensorStream.h"

namespace platform {

// Device motion, gyroscope and accelerometer streams from the device's MotionHardware. Each
// stream hands its samples to its handler on the queue given at start. Streams of sensors the
// device lacks do not start.
class MotionManager : public std::enable_shared_from_this<MotionManager> {
public:
    using DeviceMotionHandler = detail::SensorStream<DeviceMotion>::Handler;
    using GyroHandler = detail::SensorStream<GyroData>::Handler;
    using AccelerometerHandler = detail::SensorStream<AccelerometerData>::Handler;
    // 0.01 seconds means 100 simulated samples per second. The gyroscope stays at this rate, since
    // it has no interval setter here.
    static constexpr double kDefaultUpdateIntervalSeconds = 0.01;

    // The one way to get a manager: it is owned by a shared_ptr and attached to the hardware
    // before the caller sees it.
    static std::shared_ptr<MotionManager> make();

    bool isDeviceMotionAvailable() const;
    bool isGyroAvailable() const;
    bool isAccelerometerAvailable() const;
    bool isMagnetometerAvailable() const;

    // Seconds between simulated samples; set before starting the stream.
    double deviceMotionUpdateInterval() const { return deviceMotion_.interval(); }
    // The stream reads the interval when it starts and schedules its timer with it, so a change
    // made while running takes effect at the next start.
    void setDeviceMotionUpdateInterval(double seconds) { deviceMotion_.setInterval(seconds); }
    double accelerometerUpdateInterval() const { return accelerometer_.interval(); }
    void setAccelerometerUpdateInterval(double seconds) { accelerometer_.setInterval(seconds); }

    void startDeviceMotionUpdates(AttitudeReferenceFrame frame, DispatchQueue queue, DeviceMotionHandler handler);
    void stopDeviceMotionUpdates() { deviceMotion_.stop(); }
    bool isDeviceMotionActive() const { return deviceMotion_.isActive(); }
    // The frame passed to the last start that found the sensor, or xArbitraryZVertical before
    // that.
    AttitudeReferenceFrame attitudeReferenceFrame() const;
    // The latest device-motion sample of a running stream.
    std::optional<DeviceMotion> deviceMotion() const;

    void startGyroUpdates(DispatchQueue queue, GyroHandler handler);
    void stopGyroUpdates() { gyro_.stop(); }
    bool isGyroActive() const { return gyro_.isActive(); }

    void startAccelerometerUpdates(DispatchQueue queue, AccelerometerHandler handler);
    void stopAccelerometerUpdates() { accelerometer_.stop(); }
    bool isAccelerometerActive() const { return accelerometer_.isActive(); }

private:
    MotionManager() = default;
    friend class MotionHardware;
    void receiveDeviceMotion(const DeviceMotion& sample);
    void receiveGyro(const GyroData& sample);
    void receiveAccelerometer(const AccelerometerData& sample);
    void fail(MotionSensor sensor, const Error& error);

    // Each stream locks a mutex of its own, so stopping or restarting one does not disturb the
    // others.
    detail::SensorStream<DeviceMotion> deviceMotion_{kDefaultUpdateIntervalSeconds};
    detail::SensorStream<GyroData> gyro_{kDefaultUpdateIntervalSeconds};
    detail::SensorStream<AccelerometerData> accelerometer_{kDefaultUpdateIntervalSeconds};

    // Guards frame_ and latest_, which the caller's threads and the handler's queue may both
    // touch.
    mutable std::mutex mutex_;
    AttitudeReferenceFrame frame_ = AttitudeReferenceFrame::xArbitraryZVertical;
    // Empty until a first sample has been handled, and cleared again when device motion is
    // restarted.
    std::optional<DeviceMotion> latest_;
};

}  // namespace platform
