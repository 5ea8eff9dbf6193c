/*
 * Writes each sample into three ring windows, votes on how the device is carried, and lets the
 * winning rule set update the one shared probability. Both rule sets multiply trapezoid
 * memberships and blend the product into the previous value.
 */
#include "MotionProbOnFoot.h"

#include <algorithm>

#include "FuzzyWindow.h"

namespace orbena {

float MotionProbOnFoot::receiveNewData(std::array<float, 3> acc, std::array<float, 3>, float, std::array<float, 4>) {
    accXWindow[windowIndex] = acc[0];
    accYWindow[windowIndex] = acc[1];
    accZWindow[windowIndex] = acc[2];
    windowIndex = (windowIndex + 1) % kWindow;

    // The limits keep the vote able to turn: from 30 it takes 31 opposing samples to reach -1 and
    // switch to the pocket rules.
    if (acc[2] > acc[1] && acc[2] >= 4.0f)
        handVotes = std::min(handVotes + 1, 30);
    else
        handVotes = std::max(handVotes - 1, -30);

    if (handVotes >= 0)
        computeMotionProbInHand();
    else
        computeMotionProbInPocket();
    return motionProb;
}

void MotionProbOnFoot::computeMotionProbInHand() {
    const float sx = spreadOf(accXWindow), sy = spreadOf(accYWindow), sz = spreadOf(accZWindow);
    // One membership of 0 makes the whole product 0. The last two factors favour z varying at
    // least as much as x and y.
    const float m = trapezoid(sx, -0.2f, 0.4f, 1.5f, 2.5f) * trapezoid(sy, 0.1f, 0.5f, 1.5f, 2.5f) *
                    trapezoid(sz, 0.2f, 0.8f, 5, 10) * trapezoid(sz - sx, -0.5f, 0, 5, 10) *
                    trapezoid(sz - sy, -1, 0, 5, 10);
    const float mean = (sx + sy + sz) / 3;
    // Little movement cuts the old probability before blending: a mean spread of 0.2 leaves 40
    // percent of it.
    if (static_cast<double>(mean) < 0.4) motionProb = motionProb * 2 * mean;
    motionProb = static_cast<float>(0.04 * m + static_cast<double>(0.96f * motionProb));
}

void MotionProbOnFoot::computeMotionProbInPocket() {
    const float sx = spreadOf(accXWindow), sy = spreadOf(accYWindow), sz = spreadOf(accZWindow);
    const float m = trapezoid(sx, 0, 0.2f, 12, 20) * trapezoid(sy, 0, 0.3f, 6, 15) * trapezoid(sz, 0, 1, 7, 14);
    const float mean = ((sx + sz) + sy) / 3;
    // Stronger cut than in the hand: a mean spread of 0.2 leaves 20 percent.
    if (static_cast<double>(mean) < 0.4) motionProb = motionProb * mean;
    motionProb = static_cast<float>(0.07 * m + static_cast<double>(0.93f * motionProb));
}

}  // namespace orbena
