/*
 * Estimates the probability that the device is being moved from how much its acceleration varies.
 * A repeating timer pulls a sample from the delegate, and sliding windows hold the latest values
 * per axis. Their standard deviations are graded by fuzzy membership functions, and the combined
 * grade slowly moves the stored probability. That probability is then copied into outgoing
 * messages.
 */
#include "Location/Internal/Sensors/OBNMotionDetector.h"

#include <cmath>
#include <numeric>

#include "platform/foundation/DispatchQueue.h"

namespace {

constexpr std::size_t kWindow = 10;

// Standard deviation over n (population form), as a float.
float standardDeviation(const std::deque<float>& values) {
    double mean = std::accumulate(values.begin(), values.end(), 0.0) / static_cast<double>(values.size());
    double squares = 0.0;
    for (float value : values) squares += (value - mean) * (value - mean);
    return static_cast<float>(std::sqrt(squares / static_cast<double>(values.size())));
}

}  // namespace

// A period of zero would make the timer useless, so it selects the default.
OBNMotionDetector::OBNMotionDetector(float executionPeriod)
    : executionPeriod(executionPeriod == 0.0f ? kDefaultExecutionPeriod : executionPeriod) {}

void OBNMotionDetector::start() {
    // The timer is created and invalidated through the main queue, and the weak pointers let
    // pending work lapse once the detector is gone.
    platform::onMain([weak = weak_from_this()] {
        auto self = weak.lock();
        if (!self) return;
        self->timer = platform::Timer::scheduled(self->executionPeriod, true, [weak](platform::Timer&) {
            if (auto detector = weak.lock()) detector->computeMeasure();
        });
    });
}

void OBNMotionDetector::stop() {
    platform::onMain([weak = weak_from_this()] {
        auto self = weak.lock();
        if (self && self->timer) self->timer->invalidate();
    });
}

void OBNMotionDetector::computeMeasure() {
    platform::onMain([weak = weak_from_this()] {
        auto self = weak.lock();
        if (!self) return;
        std::optional<platform::DeviceMotion> measure;
        if (self->delegate) measure = self->delegate->lastDeviceMotionData();
        // A missing sample is passed as null and still enters the windows as zeros, so the
        // probability falls while no data arrives.
        self->deviceMotionUpdateWithMeasure(measure ? &*measure : nullptr);
    });
}

bool OBNMotionDetector::deviceMotionUpdateWithMeasure(const platform::DeviceMotion* measure) {
    double x = measure ? measure->userAcceleration.x : 0.0;
    double y = measure ? measure->userAcceleration.y : 0.0;
    double z = measure ? measure->userAcceleration.z : 0.0;
    // User acceleration comes in units of g, so 0.5 g is stored as 4.905 m/s².
    ax.push_back(static_cast<float>(x * 9.81));
    ay.push_back(static_cast<float>(y * 9.81));
    az.push_back(static_cast<float>(z * 9.81));
    // The first ten calls only collect. The eleventh trims each window back to ten and computes,
    // as does each call after it.
    if (ax.size() < kWindow + 1) return false;
    while (ax.size() > kWindow) ax.pop_front();
    while (ay.size() > kWindow) ay.pop_front();
    while (az.size() > kWindow) az.pop_front();

    float sx = standardDeviation(ax);
    float sy = standardDeviation(ay);
    float sz = standardDeviation(az);
    float t1 = trianguloWithLeft(-0.2f, 0.2f, 1.5f, 2.5f, sx);
    float t2 = trianguloWithLeft(0.1f, 0.3f, 1.5f, 2.5f, sy);
    float t3 = trianguloWithLeft(0.1f, 0.3f, 5.0f, 10.0f, sz);
    // The last two grades compare axes: they are full when z varies at least as much as x and y,
    // up to a difference of 5, and fall when it varies less. A difference sz - sx of -0.25 gives
    // 0.5.
    float t4 = trianguloWithLeft(-0.5f, 0.0f, 5.0f, 10.0f, sz - sx);
    float t5 = trianguloWithLeft(-1.0f, 0.0f, 5.0f, 10.0f, sz - sy);

    float mean = (sx + sy + sz) / 3.0f;
    double m = mean;
    // This reduction adds to the next one: a mean of 0.05 multiplies the probability by 0.4 and
    // 0.6, so 0.24 in all, while 0.15 gives 0.6 and 0.25 gives 0.8.
    if (m < 0.1) motionprob = static_cast<float>(motionprob * 0.4);
    if (m < 0.2) {
        motionprob = static_cast<float>(motionprob * 0.6);
    } else if (m < 0.3) {
        motionprob = static_cast<float>(motionprob * 0.8);
    }
    // Multiplying means a single zero grade cancels the rest, as happens when y doesn't vary at
    // all.
    float grade = t1 * t2;
    grade = grade * t3;
    grade = grade * (t4 * t5);
    // Each tick moves only 2 percent of the way to the new grade: 0.5 with a grade of 1 becomes
    // 0.51.
    motionprob = static_cast<float>(motionprob * 0.98 + 0.02 * grade);
    return true;
}

// The shape is a trapezoid: it rises from a to b, stays at 1 up to c and falls to 0 at d. With
// 0.1, 0.3, 1.5 and 2.5, an input of 0.2 gives 0.5, 1.0 gives 1 and 2.0 gives 0.5. The early
// return also keeps both divisions from having a zero divisor.
float OBNMotionDetector::trianguloWithLeft(float a, float b, float c, float d, float e) {
    if (e <= a || e >= d) return 0.0f;
    if (e < b) return (e - a) / (b - a);
    if (e <= c) return 1.0f;
    return 1.0f - (e - c) / (d - c);
}

void OBNMotionDetector::completeDataInMessage(OBNMOrbenaMessage* message) const {
    message->mutable_set()->mutable_pedometer()->set_motionprob(motionprob);
}
