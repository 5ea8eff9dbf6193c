/*
 * Low-passes gravity and magnetic field and combines them into an attitude and a heading.
 * Accelerometer samples only refresh the gravity filter; an accepted field sample triggers the
 * attitude update, provided gravity has been accepted before.
 */
#include "Geomagnetic.h"

#include <cmath>

#include "AngleUtils.h"
#include "QuaternionUtils.h"
#include "RotationFromVectors.h"

namespace orbena {

namespace {
float norm3(const std::array<float, 3>& v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

void lowPass(std::array<float, 3>& state, const std::array<float, 3>& in, float dt) {
    // A step of 0.02 gives a gain of 0.02 / 0.1336821, about 0.15, so the new sample counts for 15
    // percent.
    const float k = lowPassGain(lowPassStep(dt));
    for (int i = 0; i < 3; ++i) state[i] = k * in[i] + (1 - k) * state[i];
}
}  // namespace

void Geomagnetic::handleAcceleration(const std::array<float, 3>& a, float dt) {
    // Seeds the filter so it need not climb from its default. If the length check rejects this
    // sample, the flag stays set and the next one seeds again.
    if (firstAcc) filteredAcc = a;
    const float len = norm3(a);
    if (len < 0.96236104f || len > 11.0f) return;
    lowPass(filteredAcc, a, dt);
    firstAcc = false;
}

void Geomagnetic::handleMagneticField(const std::array<float, 3>& m, int accuracy, float dt) {
    magAccuracy = accuracy;
    if (firstMag) filteredMag = m;
    const float len = norm3(m);
    if (len > 100.0f || len < 20.0f) return;
    lowPass(filteredMag, m, dt);
    firstMag = false;
    if (!firstAcc) updateAttitude();
}

bool Geomagnetic::getRotationMatrix(std::vector<float>& R, const std::array<float, 3>& gravity,
                                    const std::array<float, 3>& field) {
    return rotationFromGravityAndField(R, gravity, field);
}

void Geomagnetic::updateAttitude() {
    std::vector<float> R(9);
    // On failure the previous attitude and headings stay in place.
    if (!getRotationMatrix(R, filteredAcc, filteredMag)) return;
    attitude = QuaternionUtils::matrixToQuat(R);
    const float angle = estimateYaw(attitude);
    north = -angle;
    // The first heading becomes the zero point for yaw, which therefore remains 0 until the second
    // update.
    if (referencePending) {
        lastAngle = angle;
        referencePending = false;
        referenceAngle = angle;
    } else {
        yaw = -AngleUtils::difference(referenceAngle, angle);
        lastAngle = angle;
    }
}

bool Geomagnetic::isPhoneInHand() {
    // All zeros means that no attitude has been computed yet.
    if (attitude[0] == 0 && attitude[1] == 0 && attitude[2] == 0 && attitude[3] == 0) return false;
    std::array<float, 4> q = attitude;
    const auto R = QuaternionUtils::quat2Mat(q);
    return upLooksInHand(R[6], R[7], R[8]);
}

}  // namespace orbena
