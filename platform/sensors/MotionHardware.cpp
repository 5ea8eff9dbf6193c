/*
 * Passes motion and altitude samples from one process-wide source to the motion managers and
 * altimeters that still exist, and computes simulated samples on request. Availability,
 * simulations and listener lists share one mutex. Deliveries take a snapshot of the listeners
 * under it and call them after it is released, on the caller's thread.
 */
#include "platform/sensors/MotionHardware.h"

#include "platform/sensors/Altimeter.h"
#include "platform/sensors/LiveListeners.h"
#include "platform/sensors/MotionManager.h"

namespace platform {

namespace {
// One sample of a simulation, if there is one, stamped with the time it was taken at.
template <typename Sample>
std::optional<Sample> sampleOf(const std::function<Sample(double)>& simulation, double secondsSinceBoot) {
    // Calling an empty std::function would throw, so no simulation means no sample.
    if (!simulation) return std::nullopt;
    Sample sample = simulation(secondsSinceBoot);
    // Replaces whatever timestamp the simulation filled in, so the sample carries the time it was
    // asked for.
    sample.timestamp = secondsSinceBoot;
    return sample;
}
}  // namespace

MotionHardware& MotionHardware::shared() {
    // Never deleted, so listeners used during static destruction at exit still find it.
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
    // Drops expired entries and returns strong references, which keep each manager alive while the
    // caller goes through them.
    return detail::liveListeners(managers_);
}

std::vector<std::shared_ptr<Altimeter>> MotionHardware::altimeters() {
    std::lock_guard lock(mutex_);
    return detail::liveListeners(altimeters_);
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
    // Altimeters are a separate list of listeners, so their failures go there and never reach the
    // motion managers. Other sensors' failures go to the managers along with the sensor, for them
    // to sort out.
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

// The simulation runs outside the lock: it is the caller's code and may take its time.
std::optional<DeviceMotion> MotionHardware::simulatedMotion(double secondsSinceBoot) const {
    std::unique_lock lock(mutex_);
    // The copy stays valid if another thread replaces the simulation during the call. With the
    // lock released, the simulation may also call back into this object without deadlock.
    const MotionSimulation simulation = motionSimulation_;
    lock.unlock();
    return sampleOf(simulation, secondsSinceBoot);
}

std::optional<AltitudeData> MotionHardware::simulatedAltitude(double secondsSinceBoot) const {
    std::unique_lock lock(mutex_);
    // Copied for the same reason as in simulatedMotion().
    const AltitudeSimulation simulation = altitudeSimulation_;
    lock.unlock();
    return sampleOf(simulation, secondsSinceBoot);
}

void MotionHardware::reset() {
    std::lock_guard lock(mutex_);
    // Managers and altimeters stay attached; with both simulations cleared, simulated samples come
    // back as nullopt until new ones are set.
    availability_ = MotionAvailability{};
    motionSimulation_ = nullptr;
    altitudeSimulation_ = nullptr;
}

}  // namespace platform
