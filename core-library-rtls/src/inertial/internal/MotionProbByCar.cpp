/*
 * Stores vertical acceleration in a ring, rates its spread between 0 and 1, and smooths that
 * rating into the motion probability.
 */
#include "MotionProbByCar.h"

#include "FuzzyWindow.h"
#include "QuaternionUtils.h"

namespace orbena {

float MotionProbByCar::receiveNewData(std::array<float, 3> acc, std::array<float, 3>, float,
                                      std::array<float, 4> attitude) {
    if (windowIndex >= kWindow) windowIndex = 0;
    verticalAccWindow[windowIndex++] = QuaternionUtils::getVerticalLinearAcc(acc, attitude);
    computeMotionProbInCar();
    return motionProb;
}

void MotionProbByCar::computeMotionProbInCar() {
    const float s = spreadOf(verticalAccWindow);
    float g;
    if (s <= 0.1f)
        g = 0;
    else if (s < 0.5f)
        g = ((s - 0.1f) * 100 / 0.4f) / 100;
    else if (s < 10)
        g = 1;
    else
        g = 0;
    // Slow smoothing: from 0, two updates with g = 1 give 0.06 and then 0.1164. A spread of 0.3
    // rates as g = 0.5.
    motionProb = 0.06f * g + 0.94f * motionProb;
}

}  // namespace orbena
