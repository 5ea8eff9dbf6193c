/*
 * Tracks speed with a one-value Kalman filter. handleAcc splits each sample into gravity and
 * motion, predicts from the forward part and then corrects towards a bound or a slowed-down speed.
 * handleGyro adds a correction at turn peaks, using the lateral acceleration left by the latest
 * handleAcc.
 */
#include "VehicleSpeedEstimator.h"

#include <cmath>

namespace orbena {

Eigen::Vector3d VehicleSpeedEstimator::projectToVehicleAxis(const Eigen::Vector3d& v, const Eigen::Vector3d& g) {
    const double len = g.norm();
    if (len == 0) return Eigen::Vector3d::Zero();
    const Eigen::Vector3d n = g / len;
    // Gravity along z gives forward = y and lateral = x. Both shrink as gravity nears the x axis
    // and vanish when it lies on it.
    const Eigen::Vector3d forward = n.cross(Eigen::Vector3d::UnitX());  // not normalised
    const Eigen::Vector3d lateral = forward.cross(n);
    return {lateral.dot(v), forward.dot(v), n.dot(v)};
}

void VehicleSpeedEstimator::handleAcc(const std::array<float, 3>& acc, float dt) {
    // The first sample seeds gravity, as the very slow filter would take minutes to climb from
    // zero.
    if (gravity[0] == 0 && gravity[1] == 0 && gravity[2] == 0) gravity = {acc[0], acc[1], acc[2]};
    const double a = dt / (dt + 15.915494);  // low-pass, 0.01 Hz
    for (int i = 0; i < 3; ++i) gravity[i] = (1 - a) * gravity[i] + a * acc[i];

    const Eigen::Vector3d g(gravity[0], gravity[1], gravity[2]);
    const Eigen::Vector3d e = Eigen::Vector3d(acc[0], acc[1], acc[2]) - g;
    const Eigen::Vector3d p = projectToVehicleAxis(e, g);
    lateralAcc = p[0];
    forwardAcc = p[1];
    verticalAcc = p[2];

    predict(static_cast<float>(1.5 * forwardAcc * dt));
    if (speed <= 0)
        update(0, boundNoise);
    else if (speed >= maxSpeed)
        update(maxSpeed, boundNoise);
    else
        update(static_cast<float>(speed * (1 - 1 / std::pow(2.0, motionProb / 0.05))), stillNoise);
}

void VehicleSpeedEstimator::handleGyro(const std::array<float, 6>& gyro, float dt) {
    const float a = dt / (dt + 0.31830987f);  // low-pass, 0.5 Hz
    const float rate = std::sqrt(gyro[0] * gyro[0] + gyro[1] * gyro[1] + gyro[2] * gyro[2]);
    rateHistory = {rateHistory[1], rateHistory[2], (1 - a) * rateHistory[2] + a * rate};
    const float middle = rateHistory[1];
    const bool turnPeak = middle > rateHistory[0] && middle > rateHistory[2];
    if (turnPeak && middle > minTurnRate && middle < 1.0f && std::fabs(lateralAcc) > 1.5) {
        // Lateral 3 m/s^2 at 0.5 rad/s means 6 m/s.
        const float v = static_cast<float>(std::fabs(lateralAcc / middle));
        if (v < maxSpeed) update(v, turnNoise);
    }
}

void VehicleSpeedEstimator::predict(float speedChange) {
    speed += speedChange;
    speedVariance += processNoise;
}

void VehicleSpeedEstimator::update(float measurement, float noise) {
    // Equal variance and noise give a gain of 0.5: speed moves halfway and the variance halves.
    const float gain = speedVariance / (speedVariance + noise);
    speed += gain * (measurement - speed);
    speedVariance *= (1 - gain);
}

}  // namespace orbena
