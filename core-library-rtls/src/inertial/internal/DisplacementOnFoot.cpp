/*
 * Turns accelerometer samples into walked distance: vertical linear acceleration feeds the step
 * counter, and newly counted steps are multiplied by a length.
 */
#include "DisplacementOnFoot.h"

#include "QuaternionUtils.h"

namespace orbena {

void DisplacementOnFoot::handleAcc(const std::array<float, 3>& acc, float dt) {
    const float v = QuaternionUtils::getVerticalLinearAcc(acc, attitude);
    stepCounter.handleVerticalLinearAcceleration(v, dt);
    const int count = stepCounter.getCount();
    // A shorter period gives a longer step: 0.5 gives 1.225 - 0.2375 = 0.9875. Steps that arrive
    // in one call share this length.
    if (count > lastStepCount)
        stepLength = static_cast<float>(1.225 - 0.475 * static_cast<double>(stepCounter.getStepPeriod()));
    const float walked = stepLength * static_cast<float>(count - lastStepCount);
    totalDisplacement += walked;
    displacementSinceLastRequest += walked;
    lastStepCount = count;
}

float DisplacementOnFoot::getDisplacementSinceLastRequest() {
    const float d = displacementSinceLastRequest;
    displacementSinceLastRequest = 0;
    return d;
}

}  // namespace orbena
