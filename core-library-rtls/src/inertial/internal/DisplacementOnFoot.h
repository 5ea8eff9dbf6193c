/*
 * Accelerometer samples drive everything here, and the gyroscope and motion probability are
 * ignored. The caller should pass the attitude before the acceleration it belongs to, because
 * handleAcc uses whichever one was stored last.
 */
#pragma once
// Walked distance: counted steps times a step length that follows the step period.

#include "IDisplacementEstimator.h"
#include "StepCounter.h"

namespace orbena {

class DisplacementOnFoot : public IDisplacementEstimator {
public:
    void handleAcc(const std::array<float, 3>& acc, float dt) override;
    void handleGyro(const std::array<float, 6>&, float) override {}
    void setMProb(float) override {}
    void setAttitude(const std::array<float, 4>& q) override { attitude = q; }
    float getTotalDisplacement() override { return totalDisplacement; }
    float getDisplacementSinceLastRequest() override;

    const StepCounter& steps() const { return stepCounter; }
    float currentStepLength() const { return stepLength; }

private:
    StepCounter stepCounter;
    int lastStepCount = 0;
    // Recomputed at a new step before it is multiplied, so this start value shows only through
    // currentStepLength.
    float stepLength = 0.7f;
    std::array<float, 4> attitude{};
    float totalDisplacement = 0;
    float displacementSinceLastRequest = 0;
};

}  // namespace orbena
