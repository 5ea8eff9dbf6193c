/*
 * Connects three sensor streams to the process's motion hardware. A start call checks that the
 * sensor exists, then gives its stream a queue, a handler and a function that reads the hardware's
 * simulation at the current boot time. Scripted samples and failures come in through the private
 * receive and fail methods and leave through the same streams. Device motion takes one extra step:
 * its handler is wrapped so that the newest sample is also kept for polling.
 */
#include "platform/sensors/MotionManager.h"

#include "platform/foundation/Clock.h"
#include "platform/sensors/MotionHardware.h"

namespace platform {

namespace {
MotionHardware& hardware() { return MotionHardware::shared(); }
double now() { return clock().secondsSinceBoot(); }
}  // namespace

// The constructor is private, so std::make_shared cannot be used here. Shared ownership is
// required, because weak_from_this() in startDeviceMotionUpdates yields an empty pointer without
// it. The hardware's list holds weak pointers, so the caller decides how long the manager lives.
std::shared_ptr<MotionManager> MotionManager::make() {
    std::shared_ptr<MotionManager> manager(new MotionManager());
    hardware().attach(manager);
    return manager;
}

bool MotionManager::isDeviceMotionAvailable() const { return hardware().availability().deviceMotion; }
bool MotionManager::isGyroAvailable() const { return hardware().availability().gyro; }
bool MotionManager::isAccelerometerAvailable() const { return hardware().availability().accelerometer; }
bool MotionManager::isMagnetometerAvailable() const { return hardware().availability().magnetometer; }

void MotionManager::startDeviceMotionUpdates(AttitudeReferenceFrame frame, DispatchQueue queue,
                                             DeviceMotionHandler handler) {
    // With no sensor this returns silently: the handler gets no error, and isDeviceMotionActive()
    // stays false if nothing was running.
    if (!isDeviceMotionAvailable()) return;
    {
        std::lock_guard lock(mutex_);
        frame_ = frame;
        latest_.reset();
    }
    // The wrapped handler is stored in a stream that this manager owns, so a strong pointer here
    // would form a cycle and the manager would never be destroyed.
    std::weak_ptr<MotionManager> weakSelf = weak_from_this();
    // Keeps the latest sample for readers of deviceMotion(), then hands it on.
    auto keepLatest = [weakSelf, handler = std::move(handler)](std::optional<DeviceMotion> sample,
                                                               std::optional<Error> error) {
        if (auto self = weakSelf.lock(); self && sample) {
            // The lock ends with this block, before the handler runs, so a handler may call
            // deviceMotion() without deadlocking. An error arrives with no sample and leaves
            // latest_ as it was.
            std::lock_guard lock(self->mutex_);
            self->latest_ = sample;
        }
        handler(std::move(sample), std::move(error));
    };
    deviceMotion_.start(std::move(queue), std::move(keepLatest), [] { return hardware().simulatedMotion(now()); });
}

AttitudeReferenceFrame MotionManager::attitudeReferenceFrame() const {
    std::lock_guard lock(mutex_);
    return frame_;
}

std::optional<DeviceMotion> MotionManager::deviceMotion() const {
    std::lock_guard lock(mutex_);
    return latest_;
}

void MotionManager::startGyroUpdates(DispatchQueue queue, GyroHandler handler) {
    if (!isGyroAvailable()) return;
    gyro_.start(std::move(queue), std::move(handler), []() -> std::optional<GyroData> {
        auto motion = hardware().simulatedMotion(now());
        // An empty result makes the stream skip this tick; the handler is not called.
        if (!motion) return std::nullopt;
        return GyroData{motion->timestamp, motion->rotationRate};
    });
}

void MotionManager::startAccelerometerUpdates(DispatchQueue queue, AccelerometerHandler handler) {
    if (!isAccelerometerAvailable()) return;
    accelerometer_.start(std::move(queue), std::move(handler), []() -> std::optional<AccelerometerData> {
        auto motion = hardware().simulatedMotion(now());
        if (!motion) return std::nullopt;
        // Gravity (0, 0, -1) with user acceleration (0, 0, 0.25) gives (0, 0, -0.75).
        const Vector3 total{motion->gravity.x + motion->userAcceleration.x,
                            motion->gravity.y + motion->userAcceleration.y,
                            motion->gravity.z + motion->userAcceleration.z};
        return AccelerometerData{motion->timestamp, total};
    });
}

// A stream that is not running drops what it is given, so the hardware may call these without
// checking first.
void MotionManager::receiveDeviceMotion(const DeviceMotion& sample) { deviceMotion_.deliver(sample); }
void MotionManager::receiveGyro(const GyroData& sample) { gyro_.deliver(sample); }
void MotionManager::receiveAccelerometer(const AccelerometerData& sample) { accelerometer_.deliver(sample); }

void MotionManager::fail(MotionSensor sensor, const Error& error) {
    switch (sensor) {
        case MotionSensor::deviceMotion:
            deviceMotion_.fail(error);
            break;
        case MotionSensor::gyro:
            gyro_.fail(error);
            break;
        case MotionSensor::accelerometer:
            accelerometer_.fail(error);
            break;
        case MotionSensor::altimeter:
            // Listed so that the switch covers each enumerator without a default, which lets
            // compilers warn when a new sensor is added.
            break;  // the altimeter's own
    }
}

}  // namespace platform
