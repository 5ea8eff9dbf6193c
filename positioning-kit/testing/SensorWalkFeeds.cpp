/*
 * Converts a raw walk into the platform's sensor types, one function per sensor, each a lookup at
 * walk time t followed by a change of units or axes. The functions keep no state. Timestamps are
 * left unset here; SensorWalkDriver sets them on headings, beacons and fixes.
 */
#include "SensorWalkFeeds.h"

#include <Eigen/Geometry>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace sensorwalk {

namespace {

constexpr double kStandardGravity = 9.81;  // the synthesiser's
constexpr double kHeadingAccuracyDegrees = 10.0;

platform::Vector3 vector3(const Eigen::Vector3d& v) { return {v.x(), v.y(), v.z()}; }
Eigen::Vector3d eigen(const std::array<float, 3>& v) { return {v[0], v[1], v[2]}; }

// Each limit belongs to the farther class: exactly 0.5 metres is near and exactly 4.0 is far.
platform::Proximity proximityFor(double metres) {
    if (metres < 0.5) return platform::Proximity::immediate;
    if (metres < 4.0) return platform::Proximity::near;
    return platform::Proximity::far;
}

}  // namespace

platform::DeviceMotion deviceMotionAt(const RawSensorWalk& walk, double t) {
    const motionsynth::Sample& sample = walk.motionAt(t);
    const auto& q = sample.attitude;  // device axes to east, north, up
    // Eigen's constructor takes w first, while the sample stores x, y, z, w.
    const Eigen::Quaterniond attitude(q[3], q[0], q[1], q[2]);
    // The platform counts accelerations in g, a device lying face up reading (0, 0, -1).
    const Eigen::Vector3d total = -eigen(sample.acc) / kStandardGravity;
    // The conjugate turns world up into device axes, and the minus makes it point down. Lying flat
    // and still, the device has gravity (0, 0, -1) and the same total, so userAcceleration comes
    // out as 0.
    const Eigen::Vector3d gravity = -(attitude.conjugate() * Eigen::Vector3d::UnitZ());
    platform::DeviceMotion motion;
    motion.rotationRate = vector3(eigen(sample.gyro));
    motion.gravity = vector3(gravity);
    motion.userAcceleration = vector3(total - gravity);
    motion.magneticField.field = vector3(eigen(sample.mag));
    motion.magneticField.accuracy = platform::MagneticFieldCalibrationAccuracy::high;
    motion.attitude.quaternion = {attitude.x(), attitude.y(), attitude.z(), attitude.w()};
    const Eigen::Matrix3d rotation = attitude.toRotationMatrix();
    // Rounding can push the matrix entry slightly past 1, where asin would return NaN.
    motion.attitude.pitch = std::asin(std::clamp(rotation(2, 1), -1.0, 1.0));
    motion.attitude.roll = std::atan2(-rotation(2, 0), rotation(2, 2));
    motion.attitude.yaw = std::atan2(-rotation(0, 1), rotation(1, 1));
    return motion;
}

platform::AltitudeData altitudeAt(const RawSensorWalk& walk, double t) {
    const motionsynth::Sample& sample = walk.motionAt(t);
    platform::AltitudeData altitude;
    // Measured from the walk's first sample, so it starts at 0; the walk needs at least one motion
    // sample.
    altitude.relativeAltitude = sample.height - walk.motion.front().height;
    altitude.pressure = sample.pressure;
    return altitude;
}

platform::Heading headingAt(const RawSensorWalk& walk, double t) {
    // The walk's compass angle turns counter-clockwise from north; a phone's heading turns clockwise.
    double degrees = std::fmod(-walk.compassAt(t) * 180.0 / std::numbers::pi, 360.0);
    // fmod keeps the sign of its input: a compass angle of pi/2 gives -90, which becomes 270, or
    // west.
    if (degrees < 0.0) degrees += 360.0;
    const auto& field = walk.motionAt(t).mag;
    platform::Heading heading;
    heading.magneticHeading = degrees;
    // Equal to the magnetic heading, so no declination is modelled.
    heading.trueHeading = degrees;
    heading.headingAccuracy = kHeadingAccuracyDegrees;
    heading.x = field[0];
    heading.y = field[1];
    heading.z = field[2];
    return heading;
}

std::vector<platform::Beacon> beaconsAt(const RawSensorWalk& walk, double t, const std::string& proximityUuid) {
    std::vector<platform::Beacon> beacons;
    for (const HeardBeacon& heard : walk.secondAt(t).beacons) {
        platform::Beacon beacon;
        beacon.uuid = proximityUuid;
        beacon.major = static_cast<std::uint16_t>(heard.major);
        beacon.minor = static_cast<std::uint16_t>(heard.minor);
        beacon.rssi = heard.rssi;
        beacon.accuracy = heard.accuracy;
        beacon.proximity = proximityFor(heard.accuracy);
        beacons.push_back(std::move(beacon));
    }
    return beacons;
}

std::optional<platform::Location> fixAt(const RawSensorWalk& walk, double t) {
    const auto& fix = walk.secondAt(t).fix;
    // A second without a fix gives an empty result, and the driver then sends no location.
    if (!fix) return std::nullopt;
    platform::Location location;
    location.coordinate = {fix->latitude, fix->longitude};
    location.horizontalAccuracy = fix->accuracy;
    return location;
}

}  // namespace sensorwalk
