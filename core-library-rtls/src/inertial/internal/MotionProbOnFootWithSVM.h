#pragma once
// Probability of walking on a device with gyroscope: the on-foot rules and, once per second,
// the support-vector classifier, fused by a two-state filter.

#include "Controller.h"
#include "IMotionProb.h"
#include "MotionProbOnFoot.h"
#include "MotionSensorFuser.h"

namespace orbena {

class MotionProbOnFootWithSVM : public IMotionProb {
public:
    float receiveNewData(std::array<float, 3> acc, std::array<float, 3> rate, float dt,
                         std::array<float, 4> attitude) override;

    float latestLabel() const { return lastLabel; }
    float latestOnFootProb() const { return lastOnFootProb; }

private:
    MotionSensorFuser fuser;
    MotionProbOnFoot onFoot;
    Controller controller;
    float lastLabel = 0;
    float lastOnFootProb = 0;
    float lastMotionProb = 0;
};

}  // namespace orbena
