#include "platform/sensors/MotionHardware.h"

#include "platform/sensors/Altimeter.h"
#include "platform/sensors/MotionManager.h"

namespace platform {

namespace {
template <typename T>
std::vector<std::shared_ptr<T>> live(std::vector<std::weak_ptr<T>>& list) {
    std::vector<std::shared_ptr<T>> result;
    std::erase_if(list, [](const auto& weak) { return weak.expired(); });
    for (const auto& weak : list) {
        if (auto strong = weak.lock()) result.push_back(std::move(strong));
    }
    return result;
}
}  // namespace

MotionHardware& MotionHardware::shared() {
    static auto* hardware = new MotionHardware();
    return *hardware;
}

void MotionHardware::attach(const std::shared_ptr<MotionManager>& manager) {
    std::lock_guard lock(mutex_);
    managers_.push_back(manager);
}

void MotionHardware::attach(const std::shared_ptr<Altimeter>& altimeter) {
    std::lock_guard lock(mutex_);
    altimeters_.push_back(altimeter);
}

std::vector<std::shared_ptr<MotionManager>> MotionHardware::managers() {
    std::lock_guard lock(mutex_);
    return live(managers_);
}

std::vector<std::shared_ptr<Altimeter>> MotionHardware::altimeters() {
    std::lock_guard lock(mutex_);
    return live(altimeters_);
}

void MotionHardware::setAvailability(const MotionAvailability& availability) {
    std::lock_guard lock(mutex_);
    availability_ = availability;
}

MotionAvailability MotionHardware::availability() const {
    std::lock_guard lock(mutex_);
    return availability_;
}

void MotionHardware::deliverDeviceMotion(const DeviceMotion& sample) {
    for (const auto& manager : managers()) manager->receiveDeviceMotion(sample);
}

void MotionHardware::deliverGyro(const GyroData& sample) {
    for (const auto& manager : managers()) manager->receiveGyro(sample);
}

void MotionHardware::deliverAccelerometer(const AccelerometerData& sample) {
    for (const auto& manager : managers()) manager->receiveAccelerometer(sample);
}

void MotionHardware::deliverAltitude(const AltitudeData& sample) {
    for (const auto& altimeter : altimeters()) altimeter->receive(sample);
}

void MotionHardware::fail(MotionSensor sensor, const Error& error) {
    if (sensor == MotionSensor::altimeter) {
        for (const auto& altimeter : altimeters()) altimeter->fail(error);
        return;
    }
    for (const auto& manager : managers()) manager->fail(sensor, error);
}

void MotionHardware::setMotionSimulation(MotionSimulation simulation) {
    std::lock_guard lock(mutex_);
    motionSimulation_ = std::move(simulation);
}

void MotionHardware::setAltitudeSimulation(AltitudeSimulation simulation) {
    std::lock_guard lock(mutex_);
    altitudeSimulation_ = std::move(simulation);
}

std::optional<DeviceMotion> MotionHardware::simulatedMotion(double secondsSinceBoot) const {
    MotionSimulation simulation;
    {
        std::lock_guard lock(mutex_);
        simulation = motionSimulation_;
    }
    if (!simulation) return std::nullopt;
    DeviceMotion sample = simulation(secondsSinceBoot);
    sample.timestamp = secondsSinceBoot;
    return sample;
}

std::optional<AltitudeData> MotionHardware::simulatedAltitude(double secondsSinceBoot) const {
    AltitudeSimulation simulation;
    {
        std::lock_guard lock(mutex_);
        simulation = altitudeSimulation_;
    }
    if (!simulation) return std::nullopt;
    AltitudeData sample = simulation(secondsSinceBoot);
    sample.timestamp = secondsSinceBoot;
    return sample;
}

void MotionHardware::reset() {
    std::lock_guard lock(mutex_);
    availability_ = MotionAvailability{};
    motionSimulation_ = nullptr;
    altitudeSimulation_ = nullptr;
}

}  // namespace platform
