#pragma once
// Forward speed of a vehicle: integrated forward acceleration, pulled to 0 when still and to
// the speed implied by turns (lateral acceleration over rotation rate).

#include <array>

#include <Eigen/Dense>

namespace orbena {

class VehicleSpeedEstimator {
public:
    void handleAcc(const std::array<float, 3>& acc, float dt);
    void handleGyro(const std::array<float, 6>& gyro, float dt);
    void predict(float speedChange);
    void update(float measurement, float noise);
    float getSpeed() const { return speed < 0 ? 0.0f : speed; }
    float rawSpeed() const { return speed; }
    float variance() const { return speedVariance; }
    void setMprob(float motionProbability) { motionProb = motionProbability; }
    // (lateral, forward, vertical) components of v on the vehicle axes given by gravity.
    static Eigen::Vector3d projectToVehicleAxis(const Eigen::Vector3d& v, const Eigen::Vector3d& gravity);

private:
    std::array<double, 3> gravity{};
    double lateralAcc = 0, forwardAcc = 0, verticalAcc = 0;
    std::array<float, 3> rateHistory{};
    float minTurnRate = 0.3f;
    float maxSpeed = 14.0f;
    float speed = 0;
    float processNoise = 0.00001f;
    float boundNoise = 0.001f;
    float turnNoise = 0.05f;
    float stillNoise = 0.05f;
    float speedVariance = 1.0f;
    float motionProb = 0;
};

}  // namespace orbena
