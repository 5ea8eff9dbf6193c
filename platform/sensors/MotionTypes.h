#pragma once

namespace platform {

// Device axes: x to the right, y to the top of the screen, z out of the screen.
struct Vector3 {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

struct Quaternion {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    double w = 1.0;
};

// The device's attitude in the chosen reference frame, in radians.
struct Attitude {
    double roll = 0.0;
    double pitch = 0.0;
    double yaw = 0.0;
    Quaternion quaternion;
};

enum class MagneticFieldCalibrationAccuracy : int { uncalibrated = -1, low = 0, medium = 1, high = 2 };

// The magnetic field with the device's own bias removed, in microtesla.
struct CalibratedMagneticField {
    Vector3 field;
    MagneticFieldCalibrationAccuracy accuracy = MagneticFieldCalibrationAccuracy::uncalibrated;
};

enum class AttitudeReferenceFrame : unsigned {
    xArbitraryZVertical = 1,
    xArbitraryCorrectedZVertical = 2,
    xMagneticNorthZVertical = 4,
    xTrueNorthZVertical = 8,
};

// One fused sample. Accelerations in g, rotation rates in rad/s, timestamp in seconds since boot.
struct DeviceMotion {
    double timestamp = 0.0;
    Attitude attitude;
    Vector3 rotationRate;
    Vector3 gravity;
    Vector3 userAcceleration;
    CalibratedMagneticField magneticField;
};

struct GyroData {
    double timestamp = 0.0;
    Vector3 rotationRate;  // rad/s
};

struct AccelerometerData {
    double timestamp = 0.0;
    Vector3 acceleration;  // g, gravity included: a device lying face up reads about (0, 0, -1)
};

struct AltitudeData {
    double timestamp = 0.0;         // seconds since boot
    double relativeAltitude = 0.0;  // metres since updates started
    double pressure = 0.0;          // kPa
};

}  // namespace platform
