#pragma once
// Keeps a pose between engine fixes: the last server position, with a yaw that follows the
// pedometer's turns and is pulled toward each server yaw by a one-dimensional Kalman filter.

#include "Pose.h"

class DeadReckoning {
public:
    void setPedometerPose(Pose pedometerPose, float motionProb);
    void predict(float unused, float yawChange);
    void setServerPose(Pose serverPose);

    const Pose& getPose() const { return pose; }
    float getYawVariance() const { return yawVariance; }
    float getGain() const { return gain; }

private:
    Pose lastPedometerPose;
    Pose pose;
    float processNoise = 0.001f;
    float serverNoise = 0.1f;
    float yawVariance = 0.5f;
    float yawEstimate = 0;
    float gain = 0;
};
