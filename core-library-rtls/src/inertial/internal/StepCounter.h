#pragma once
// Step detection on the vertical linear acceleration: a peak above 0.5 m/s^2 followed within
// 1 s by a valley below -0.2 m/s^2, more than 0.3 s after the previous step.

#include <vector>

namespace orbena {

class StepCounter {
public:
    void handleVerticalLinearAcceleration(float acc, float dt);
    float getStepPeriod() const;  // mean of the last five periods, 0 before the first step
    void nextStatePeak();
    void nextStateValley();

    int getCount() const { return count; }
    int getState() const { return state; }

private:
    void countStep();

    std::vector<float> window = std::vector<float>(3, 0.0f);
    int count = 0;
    float peakThreshold = 0.5f;
    float valleyThreshold = -0.2f;
    float minStepTime = 0.3f;
    float maxStepPeriod = 1.1f;
    float stateTime = 0;
    int state = 0;
    float stateTimeout = 1.0f;
    float timeSinceStep = 0;
    std::vector<float> periods;
    float highPassOut = 0;
    float lastInput = 0;
};

}  // namespace orbena
