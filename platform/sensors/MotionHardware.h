#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/foundation/Error.h"
#include "platform/sensors/MotionTypes.h"

namespace platform {

class MotionManager;
class Altimeter;

enum class MotionSensor { deviceMotion, gyro, accelerometer, altimeter };

// Which motion sensors the device has.
struct MotionAvailability {
    bool deviceMotion = true;
    bool gyro = true;
    bool accelerometer = true;
    bool magnetometer = true;
    bool relativeAltitude = true;
};

// The device's motion sensors and barometer as one scriptable source for every motion manager
// and altimeter of the process. Samples come either from a test script (the deliver calls go to
// every running stream of their kind at once) or from a simulation that each running stream
// samples at its own update interval on the main run loop, so on virtual time in tests.
class MotionHardware {
public:
    using MotionSimulation = std::function<DeviceMotion(double secondsSinceBoot)>;
    using AltitudeSimulation = std::function<AltitudeData(double secondsSinceBoot)>;
    // How often a running altimeter reads its simulation.
    static constexpr double kAltimeterIntervalSeconds = 1.0;

    static MotionHardware& shared();

    void setAvailability(const MotionAvailability& availability);
    MotionAvailability availability() const;

    void deliverDeviceMotion(const DeviceMotion& sample);
    void deliverGyro(const GyroData& sample);
    void deliverAccelerometer(const AccelerometerData& sample);
    void deliverAltitude(const AltitudeData& sample);
    // A sensor failure: running streams of that sensor get the error instead of a sample.
    void fail(MotionSensor sensor, const Error& error);

    // The gyroscope reads the simulation's rotation rate, the accelerometer its gravity plus
    // user acceleration. Streams started before a simulation is set do not sample it.
    void setMotionSimulation(MotionSimulation simulation);
    void setAltitudeSimulation(AltitudeSimulation simulation);
    std::optional<DeviceMotion> simulatedMotion(double secondsSinceBoot) const;
    std::optional<AltitudeData> simulatedAltitude(double secondsSinceBoot) const;

    // Back to a device with every sensor and no simulation.
    void reset();

private:
    MotionHardware() = default;
    friend class MotionManager;
    friend class Altimeter;
    void attach(const std::shared_ptr<MotionManager>& manager);
    void attach(const std::shared_ptr<Altimeter>& altimeter);
    std::vector<std::shared_ptr<MotionManager>> managers();
    std::vector<std::shared_ptr<Altimeter>> altimeters();

    mutable std::mutex mutex_;
    MotionAvailability availability_;
    MotionSimulation motionSimulation_;
    AltitudeSimulation altitudeSimulation_;
    std::vector<std::weak_ptr<MotionManager>> managers_;
    std::vector<std::weak_ptr<Altimeter>> altimeters_;
};

}  // namespace platform
