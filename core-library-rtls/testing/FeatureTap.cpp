/*
 * Replays samples in time order through orientation and controller, and keeps a labelled entry
 * whenever the controller yields features. Both objects live for one call, so streams do not
 * influence each other.
 */
#include "FeatureTap.h"

#include <array>

#include "inertial/internal/Controller.h"
#include "inertial/internal/QuaternionUtils.h"
#include "inertial/internal/SensorFusion.h"

namespace {
constexpr double kUpdatePeriod = 0.055;
constexpr double kWindowSeconds = 2.6;
}  // namespace

std::vector<LabelledWindow> extractWindows(const std::vector<motionsynth::Sample>& stream) {
    orbenaSF::SensorFusion orientation;
    orbena::Controller controller;
    std::vector<LabelledWindow> windows;
    float accDt = 0;
    std::array<float, 6> lastGyro{};
    double lastChange = 0;

    for (size_t i = 0; i < stream.size(); ++i) {
        const auto& s = stream[i];
        // Either truth changing restarts the clock that decides whether a window is trustworthy.
        if (i > 0 && (s.onFootMoving != stream[i - 1].onFootMoving || s.activity != stream[i - 1].activity))
            lastChange = s.time;
        lastGyro = {s.gyro[0], s.gyro[1], s.gyro[2], 0, 0, 0};
        orientation.handleGyro(lastGyro, s.dt);
        orientation.handleMagneticField(s.mag, 3, s.dt);
        orientation.handleAcceleration(s.acc, s.dt);
        accDt += s.dt;
        // Samples of 0.02 s pass on every third one, with dt 0.06; acceleration and rotation rate
        // are those of the latest sample, not averages.
        if (static_cast<double>(accDt) < kUpdatePeriod) continue;
        std::array<float, 4> q = orientation.getAttitude();
        const float dt = accDt;
        accDt = 0;
        // An all-zero quaternion means no attitude yet; the time gathered so far is dropped with
        // it.
        if (q[0] == 0 && q[1] == 0 && q[2] == 0 && q[3] == 0) continue;
        std::array<float, 7> sample{s.acc[0], s.acc[1], s.acc[2], lastGyro[0], lastGyro[1], lastGyro[2], dt};
        auto features = controller.windowFeatures(sample, QuaternionUtils::quat2Mat(q));
        if (!features) continue;
        windows.push_back({std::move(*features), s.onFootMoving, s.time - lastChange > kWindowSeconds, s.activity});
    }
    return windows;
}
