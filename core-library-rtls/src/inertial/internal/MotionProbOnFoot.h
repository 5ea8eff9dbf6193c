#pragma once
// Probability of walking from the variability of the three accelerometer axes over the last
// 16 updates, with rules for a device in the hand and for one in a pocket.

#include "IMotionProb.h"

namespace orbena {

class MotionProbOnFoot : public IMotionProb {
public:
    float receiveNewData(std::array<float, 3> acc, std::array<float, 3> rate, float dt,
                         std::array<float, 4> attitude) override;
    void computeMotionProbInHand();
    void computeMotionProbInPocket();

    bool votesInHand() const { return handVotes >= 0; }

private:
    static constexpr int kWindow = 16;
    std::array<float, kWindow> accXWindow{}, accYWindow{}, accZWindow{};
    int windowIndex = 0;
    int handVotes = 0;
    float motionProb = 0;
};

}  // namespace orbena
