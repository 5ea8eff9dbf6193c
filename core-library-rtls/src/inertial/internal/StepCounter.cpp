/*
 * Counts steps one acceleration sample at a time. Each sample is band-limited by a high-pass and a
 * low-pass, pushed into a three-value window, and the middle value is tested as a local peak or
 * valley. A peak arms the state machine, a valley soon enough after it completes a step, and
 * countStep records the period and returns to waiting.
 */
#include "StepCounter.h"

#include <algorithm>
#include <numeric>

namespace orbena {

namespace {
constexpr int kStateWaiting = 0;
constexpr int kStatePeak = 1;
constexpr int kStateHeld = 2;  // entered by no operation; leads back to a peak
constexpr int kStateStep = 3;
constexpr size_t kPeriodsKept = 5;
}  // namespace

void StepCounter::handleVerticalLinearAcceleration(float acc, float dt) {
    const float k = 0.15915494f / (dt + 0.15915494f);  // high-pass, 1 Hz
    const float h = k * highPassOut + k * (acc - lastInput);
    highPassOut = h;
    lastInput = acc;
    const float a = dt / (dt + 0.053051647f);  // low-pass, 3 Hz
    const float f = a * h + (1 - a) * window.back();
    window.erase(window.begin());
    window.push_back(f);

    stateTime += dt;
    timeSinceStep += dt;
    // The timeout runs before the extremum test, so a valley that arrives too late finds the state
    // already back at waiting.
    if ((state == kStatePeak || state == kStateHeld) && stateTime > stateTimeout) {
        state = kStateWaiting;
        stateTime = 0;
    }

    // The middle value needs its right-hand neighbour, so detection lags the input by one sample.
    const float m = window[1];
    if (m > peakThreshold && m > window[0] && m > window[2]) {
        if (state == kStateStep)
            countStep();
        else
            nextStatePeak();
    } else if (m < valleyThreshold && m < window[0] && m < window[2]) {
        nextStateValley();
        if (state == kStateStep) countStep();
    } else if (state == kStateStep) {
        // Counts a step left pending by a direct call to the public nextStateValley.
        countStep();
    }
}

void StepCounter::nextStatePeak() {
    // Another peak while one is already held does not restart stateTime, so the timeout runs from
    // the first.
    if (state == kStateWaiting) {
        stateTime = 0;
        state = kStatePeak;
    } else if (state == kStateHeld) {
        state = kStatePeak;
    }
}

void StepCounter::nextStateValley() {
    if (state == kStatePeak && timeSinceStep > minStepTime) state = kStateStep;
}

void StepCounter::countStep() {
    ++count;
    // Long pauses are capped: 4 s since the last step is stored as 1.1 s.
    periods.push_back(std::min(timeSinceStep, maxStepPeriod));
    if (periods.size() > kPeriodsKept) periods.erase(periods.begin());
    timeSinceStep = 0;
    stateTime = 0;
    state = kStateWaiting;
}

float StepCounter::getStepPeriod() const {
    if (periods.empty()) return 0;
    return std::accumulate(periods.begin(), periods.end(), 0.0f) / static_cast<float>(periods.size());
}

}  // namespace orbena
