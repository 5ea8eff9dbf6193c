#pragma once
// Moving-or-still probability from the spread of the device's user acceleration: a repeating
// timer samples the delegate's latest device motion, keeps ten samples per axis, grades their
// standard deviations with trapezoidal memberships and folds the grade into `motionprob`.
// Make it with std::make_shared: its queued work and timer hold it weakly.
#include <deque>
#include <memory>

#include "Location/Internal/Sensors/OBNMotionDetectorProtocol.h"
#include "platform/foundation/Timer.h"
#include "protobuf/Positioning/OBNPositioningMessages.h"

class OBNMotionDetector : public std::enable_shared_from_this<OBNMotionDetector> {
public:
    static constexpr float kDefaultExecutionPeriod = 0.06f;

    // A period of 0 takes the default.
    explicit OBNMotionDetector(float executionPeriod = 0.0f);

    // Both act later, on the main queue.
    void start();
    void stop();

    void computeMeasure();
    // False while fewer than 11 samples have been gathered, true when `motionprob` was updated.
    bool deviceMotionUpdateWithMeasure(const platform::DeviceMotion* measure);
    // Trapezoid over a <= b <= c <= d.
    static float trianguloWithLeft(float a, float b, float c, float d, float e);
    // Writes `motionprob` into the pedometer reading of the tick's set.
    void completeDataInMessage(OBNMOrbenaMessage* message) const;

    float executionPeriod;
    float motionprob = 0.0f;
    std::shared_ptr<platform::Timer> timer;
    std::deque<float> ax, ay, az;  // m/s², oldest first
    std::shared_ptr<OBNMotionDetectorProtocol> delegate;
};
