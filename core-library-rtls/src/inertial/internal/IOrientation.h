#pragma once
// Common interface of the three orientation estimators the pedometer can hold.

#include <array>

namespace orbena {

class IOrientation {
public:
    virtual void handleMagneticField(const std::array<float, 3>& field, int accuracy, float dt) = 0;
    virtual void handleAcceleration(const std::array<float, 3>& acc, float dt) = 0;
    // Rates x, y, z, then bias x, y, z.
    virtual void handleGyro(const std::array<float, 6>& gyro, float dt) = 0;
    virtual ~IOrientation() = default;

    virtual float getYaw() = 0;    // heading relative to the estimator's start
    virtual float getNorth() = 0;  // heading relative to magnetic north
    virtual bool isCompassCorrect() = 0;
    virtual std::array<float, 4> getAttitude() = 0;
    virtual std::array<float, 3> getGravity() = 0;
    virtual bool isPhoneInHand() = 0;
};

// Time step the orientation low-pass filters use: odd steps count as tiny.
inline float lowPassStep(float dt) { return (dt > 0 && dt <= 0.5f) ? dt : 0.00001f; }

// Gain of the orientation low-pass filters (cut-off 1.4 Hz) for a step from lowPassStep.
inline float lowPassGain(float step) { return step / (step + 0.1136821f); }

// The in-hand rule on the world's up direction in device axes.
inline bool upLooksInHand(float rx, float ry, float rz) {
    return rx < 0.7f && rx > -0.7f && ry < 0.7f && ry > -0.7f && rz > -0.7f;
}

}  // namespace orbena
