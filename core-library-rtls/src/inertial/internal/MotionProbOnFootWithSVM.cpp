/*
 * Runs the rule-based estimate and the classifier on each sample and passes both results to the
 * fuser, whose output is returned.
 */
#include "MotionProbOnFootWithSVM.h"

#include "QuaternionUtils.h"

namespace orbena {

float MotionProbOnFootWithSVM::receiveNewData(std::array<float, 3> acc, std::array<float, 3> rate, float dt,
                                              std::array<float, 4> attitude) {
    // Runs before the attitude check, so its windows keep filling while the attitude is unknown.
    lastOnFootProb = onFoot.receiveNewData(acc, rate, dt, attitude);
    if (attitude[0] == 0 && attitude[1] == 0 && attitude[2] == 0 && attitude[3] == 0) return 0;

    std::array<float, 4> q = attitude;
    const std::array<float, 9> R = QuaternionUtils::quat2Mat(q);
    float label = controller.receiveNewData({acc[0], acc[1], acc[2], rate[0], rate[1], rate[2], dt}, R);
    // A label of -1 is replaced by the last one received, or by 0 at the start.
    if (label == -1)
        label = lastLabel;
    else
        lastLabel = label;
    fuser.handlePredictions(lastOnFootProb, label, dt);
    lastMotionProb = fuser.getProbMovent();
    return lastMotionProb;
}

}  // namespace orbena
