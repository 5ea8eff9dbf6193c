#pragma once
// Two-state (still, moving) Bayes filter fusing the on-foot estimate with the classifier label.

#include <array>

namespace orbena {

class MotionSensorFuser {
public:
    void handlePredictions(float onFootProb, float label, float dt);
    void updatePrediction(float onFootProb, float label);
    float getProbMovent() const { return probMoving; }
    float getProbStill() const { return probStill; }

private:
    float probStill = 0.5f;
    float probMoving = 0.5f;
    std::array<float, 4> transition{0.85f, 0.15f, 0.15f, 0.85f};
    std::array<float, 2> emissionStill{0.9f, 0.1f};
    std::array<float, 2> emissionMoving{0.3f, 0.7f};
};

}  // namespace orbena
