/*
 * Estimates heading and attitude from accelerometer samples alone. Each accepted sample is
 * low-pass filtered, and once 0.08 s has built up the filtered value refreshes gravity from quiet
 * windows, then gives a turn rate from the x acceleration left after gravity, which is integrated
 * into yaw. Gravity and yaw together form the attitude. The order matters, since the turn estimate
 * subtracts the gravity refreshed in the same pass.
 */
#include "OrientationCarOnlyAcc.h"

#include <cmath>

#include "AngleUtils.h"
#include "QuaternionUtils.h"
#include "RotationFromVectors.h"

namespace orbena {

namespace {
constexpr float kUpdatePeriod = 0.08f;
}

void OrientationCarOnlyAcc::handleAcceleration(const std::array<float, 3>& a, float dt) {
    if (firstSample) filteredAcc = a;
    const float len = std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
    if (len < 0.96236104f || len > 11.0f) return;
    const float step = lowPassStep(dt);
    const float k = lowPassGain(step);
    for (int i = 0; i < 3; ++i) filteredAcc[i] = k * a[i] + (1 - k) * filteredAcc[i];
    firstSample = false;
    accTime += step;
    if (accTime < kUpdatePeriod) return;
    oportunisticGravity(filteredAcc);
    // gravityEstimate stays zero until a quiet window is found, and without it the x component of
    // gravity would be read as a turn.
    if (gravityEstimate[0] != 0) {
        estimateW(filteredAcc[0] - gravityEstimate[0], accTime);
        yaw = AngleUtils::angle2range(yaw + turnRate * accTime);
        updateAttitude();
    }
    accTime -= kUpdatePeriod;
}

void OrientationCarOnlyAcc::oportunisticGravity(const std::array<float, 3>& a) {
    recentAcc[recentIndex] = a;
    recentIndex = (recentIndex + 1) % kRecent;
    float mean = 0;
    for (const auto& s : recentAcc) mean += s[0];
    mean /= kRecent;
    float var = 0;
    for (const auto& s : recentAcc) var += (s[0] - mean) * (s[0] - mean);
    // The ring starts with zeros, so with x steady at 3 m/s^2 the deviation stays above 0.2 until
    // all 50 slots are filled.
    if (std::sqrt(var / kRecent) >= 0.2f) return;
    quietAcc[quietIndex] = a;
    quietIndex = (quietIndex + 1) % kRecent;
    std::array<float, 3> sum{};
    for (const auto& s : quietAcc)
        for (int i = 0; i < 3; ++i) sum[i] += s[i];
    for (int i = 0; i < 3; ++i) gravityEstimate[i] = sum[i] / kRecent;
}

void OrientationCarOnlyAcc::estimateW(float lat, float dt) {
    // With updates 0.08 s apart, a peak leaves the 13-entry delay line about 1 s later, still
    // inside this 2 s hold. An old entry of 2 m/s^2 then gives sqrt(2 * 0.125) = 0.5 rad/s.
    if (std::fabs(lat) > turnThreshold) turnHold = 2;
    if (lat < -0.2f)
        turnSign = 1;
    else if (lat > 0.2f)
        turnSign = -1;
    historyIndex = (historyIndex + 1) % kHistory;
    if (turnHold > 0) {
        // The entry about to be overwritten is 13 updates old: the centripetal acceleration
        // on an 8 m radius.
        turnRate = std::sqrt(std::fabs(lateralHistory[historyIndex]) * 0.125f) * turnSign;
        turnHold -= dt;
    } else {
        turnRate = 0;
    }
    lateralHistory[historyIndex] = lat;
}

bool OrientationCarOnlyAcc::getRotationMatrix(std::vector<float>& R, const std::array<float, 3>& gravity,
                                              const std::array<float, 3>& field) {
    return rotationFromGravityAndField(R, gravity, field);
}

void OrientationCarOnlyAcc::updateAttitude() {
    std::vector<float> R(9);
    // The yaw is passed as a horizontal field vector in place of a compass reading; if the matrix
    // cannot be built, the previous attitude stays.
    if (getRotationMatrix(R, gravityEstimate, {std::cos(yaw), std::sin(yaw), 0}))
        attitude = QuaternionUtils::matrixToQuat(R);
}

}  // namespace orbena
