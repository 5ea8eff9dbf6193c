/*
 * Scores how well two filters agree by summing the yaw change of each and comparing the sums once
 * both cover half a second.
 */
#include "QualityKFmag.h"

#include <cmath>

namespace {
constexpr float kMaxDifference = 0.10471976f;  // 6 degrees
constexpr float kEvaluationTime = 0.5f;
}  // namespace

void QualityKFmag::handleWKFag(float yawChange, float dt) {
    yawChangeAG += yawChange;
    timeAG += dt;
    estimateQuality();
}

void QualityKFmag::handleWKFmag(float yawChange, float dt) {
    yawChangeMag += yawChange;
    timeMag += dt;
    estimateQuality();
}

void QualityKFmag::estimateQuality() {
    if (holdOff >= 1) {
        holdOff = static_cast<int>(holdOff - timeAG);
        return;
    }
    if (timeAG < kEvaluationTime || timeMag < kEvaluationTime) return;
    lastDifference = std::fabs(yawChangeAG - yawChangeMag);
    if (lastDifference < 0.0001f) {
        kfQuality = 1;
    } else if (lastDifference > kMaxDifference) {
        unstable = true;
        holdOff = 2;
        kfQuality = 0;
    } else {
        unstable = false;
        // Falls linearly with the disagreement: 3 degrees gives a quality of 0.5.
        kfQuality = 1 - lastDifference / kMaxDifference;
    }
    // All four sums restart together, so the next comparison covers fresh changes from both
    // filters.
    yawChangeAG = timeAG = yawChangeMag = timeMag = 0;
}
