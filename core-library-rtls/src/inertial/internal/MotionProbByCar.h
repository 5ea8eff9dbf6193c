#pragma once
// Probability that the vehicle moves, from the variability of the vertical linear
// acceleration over the last 16 updates.

#include "IMotionProb.h"

namespace orbena {

class MotionProbByCar : public IMotionProb {
public:
    float receiveNewData(std::array<float, 3> acc, std::array<float, 3> rate, float dt,
                         std::array<float, 4> attitude) override;
    void computeMotionProbInCar();

private:
    static constexpr int kWindow = 16;
    std::array<float, kWindow> verticalAccWindow{};
    int windowIndex = 0;
    float motionProb = 0;
};

}  // namespace orbena
