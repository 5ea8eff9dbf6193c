/*
 * Adds pedometer turns to a yaw whose variance grows with each step, and lets server poses set the
 * position and correct the yaw.
 */
#include "DeadReckoning.h"

#include "AngleUtils.h"

void DeadReckoning::setPedometerPose(Pose p, float) {
    const float turn = lastPedometerPose.yawDifference(p);
    lastPedometerPose = p;
    yawVariance += processNoise;
    yawEstimate = AngleUtils::angle2range0_2PI(turn + pose.yaw);
    pose.yaw = yawEstimate;
}

void DeadReckoning::predict(float, float yawChange) {
    yawVariance += processNoise;
    yawEstimate = AngleUtils::angle2range0_2PI(pose.yaw + yawChange);
    pose.yaw = yawEstimate;
}

void DeadReckoning::setServerPose(Pose s) {
    pose.x = s.x;
    pose.y = s.y;
    // From the starting variance 0.5 the gain is 0.5 / 0.6, about 0.83, and the variance drops to
    // about 0.083.
    gain = yawVariance / (yawVariance + serverNoise);
    yawEstimate = AngleUtils::angle2range0_2PI(yawEstimate + gain * AngleUtils::difference(pose.yaw, s.yaw));
    yawVariance = (1 - gain) * yawVariance;
    pose.yaw = yawEstimate;
}
