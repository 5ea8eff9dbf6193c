/*
 * Runs two attitude filters side by side, one with the magnetometer and one without. Gyro samples
 * go to both at once, while accelerations are low-pass filtered and passed on in steps of at least
 * 0.05 s, after which the yaw change of each filter is sent to the quality check. The attitude,
 * gravity and in-hand answers come from the filter without magnetometer; the other supplies north.
 * A non-finite yaw change restarts both filters.
 */
#include "SensorFusion.h"

#include <cmath>

#include "AngleUtils.h"
#include "QuaternionUtils.h"

namespace orbenaSF {

namespace {
vec3 toVec(float x, float y, float z) { return {{x, y, z}}; }
}  // namespace

SensorFusion::SensorFusion() { initSensorFusion(); }

void SensorFusion::initSensorFusion() {
    firstGyro = true;
    filteredAcc = {};
    gyroBias = {};
    attitudeMag = {};
    attitudeNoMag = {};
    north = 0;
    lastYawMag = lastYawNoMag = 0;
    magAccuracy = 0;
    accTime = magTime = 0;
    fusionMag.init(0.05f, 0.7f, true);
    fusionNoMag.init(0.1f, 0.5f, false);
}

void SensorFusion::handleGyro(const std::array<float, 6>& g, float dt) {
    gyroBias = {g[3], g[4], g[5]};
    // Hands over the first bias with a non-zero x once; initSensorFusion arms this again after a
    // restart.
    if (firstGyro && g[3] != 0) {
        fusionMag.setX1(toVec(g[3], g[4], g[5]));
        firstGyro = false;
    }
    if (dt > 0 && dt < 0.1f) {
        fusionMag.handleGyro(toVec(g[0], g[1], g[2]), dt);
        // This filter gets rates with the bias already removed, whereas fusionMag gets raw rates
        // and is given the bias through setX1.
        fusionNoMag.handleGyro(toVec(g[0] - gyroBias[0], g[1] - gyroBias[1], g[2] - gyroBias[2]), dt);
    }
}

void SensorFusion::handleMagneticField(const std::array<float, 3>& m, int accuracy, float dt) {
    magAccuracy = accuracy;
    const vec3 bias = toVec(gyroBias[0], gyroBias[1], gyroBias[2]);
    // Readings with accuracy below 2 never reach the filter; it is given the gyro bias instead.
    if (accuracy < 2) {
        fusionMag.setX1(bias);
    } else {
        magTime += dt;
        if (magTime >= 0.05f) {
            fusionMag.handleMag(toVec(m[0], m[1], m[2]), magTime);
            magTime = 0;
        }
    }
    if (!fusionMag.isReceivingMagnetometer()) fusionMag.setX1(bias);
}

void SensorFusion::handleAcceleration(const std::array<float, 3>& a, float dt) {
    // All zeros marks an empty filter, so the first sample, also after a restart, becomes the
    // starting value and is not passed on.
    if (filteredAcc[0] == 0 && filteredAcc[1] == 0 && filteredAcc[2] == 0) {
        filteredAcc = a;
        return;
    }
    const float step = orbena::lowPassStep(dt);
    const float k = orbena::lowPassGain(step);
    for (int i = 0; i < 3; ++i) filteredAcc[i] = (1 - k) * filteredAcc[i] + k * a[i];

    accTime += step;
    // With steps of 0.02 s the third reaches 0.06 and runs the update. A sum above 0.1 is
    // discarded, so no filter sees such a long interval.
    if (accTime >= 0.05f && accTime < 0.1f) {
        const vec3 f = toVec(filteredAcc[0], filteredAcc[1], filteredAcc[2]);
        fusionMag.handleAcc(f, accTime);
        fusionNoMag.handleAcc(f, accTime);
        updateAttitudeData(accTime);
        accTime = 0;
    } else if (accTime > 0.1f) {
        accTime = 0;
    }
}

void SensorFusion::updateAttitudeData(float dt) {
    if (fusionMag.hasEstimate()) {
        attitudeMag = toArray(fusionMag.getAttitude());
        const float angle = orbena::estimateYaw(attitudeMag);
        const float d = AngleUtils::difference(angle, lastYawMag);
        lastYawMag = angle;
        if (!std::isfinite(d)) initSensorFusion();  // wrong compass value
        quality.handleWKFmag(d, dt);
        // North is the opposite of the filter yaw: -0.5 rad gives 0.5.
        north = AngleUtils::angle2range(-lastYawMag);
    }
    if (fusionNoMag.hasEstimate()) {
        attitudeNoMag = toArray(fusionNoMag.getAttitude());
        const float angle = orbena::estimateYaw(attitudeNoMag);
        const float d = AngleUtils::difference(angle, lastYawNoMag);
        lastYawNoMag = angle;
        quality.handleWKFag(d, dt);
        if (!std::isfinite(d)) initSensorFusion();  // wrong yaw value
    }
}

float SensorFusion::estimateYaw(std::vector<float> q) { return orbena::estimateYaw({q[0], q[1], q[2], q[3]}); }

std::array<float, 4> SensorFusion::getAttitude() {
    // Zeros tell callers that the attitude is still unknown.
    if (!fusionNoMag.hasEstimate()) return {};
    return toArray(fusionNoMag.getAttitude());
}

std::array<float, 3> SensorFusion::getGravity() {
    const mat33 R = fusionNoMag.getRotationMatrix();
    // The third row is a direction in device axes, not scaled to 9.81.
    return {R[2][0], R[2][1], R[2][2]};
}

bool SensorFusion::isPhoneInHand() {
    const mat33 R = fusionNoMag.getRotationMatrix();
    return orbena::upLooksInHand(R[2][0], R[2][1], R[2][2]);
}

bool SensorFusion::isCompassCorrect() {
    // Agreement between the filters is not enough: the sensor accuracy must be at least 2, the
    // phone held in hand, and the magnetometer filter both started and receiving data.
    return quality.isKFmagStable() && magAccuracy > 1 && isPhoneInHand() && fusionMag.hasEstimate() &&
           fusionMag.isReceivingMagnetometer();
}

}  // namespace orbenaSF
