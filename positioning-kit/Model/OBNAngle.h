/*
 * Wraps a single float of radians and derives degrees and other forms from it on each call, so no
 * second representation can go stale.
 */
#pragma once
// An angle held in radians exactly as given (never wrapped).
#include <memory>
#include <string>

class OBNAngle {
public:
    OBNAngle() = default;
    explicit OBNAngle(float radians) : angle(radians) {}
    // Each call allocates a new object, so results are not shared between callers.
    static std::shared_ptr<OBNAngle> initWithRadians(float radians) { return std::make_shared<OBNAngle>(radians); }
    static std::shared_ptr<OBNAngle> initWithDegrees(double degrees);

    float radians() const { return angle; }
    float degrees() const;
    float radiansMinusPiPi() const;
    float degressClockwise() const;
    std::string description() const;

    float angle = 0.0f;
};
