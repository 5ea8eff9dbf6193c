#pragma once
// Common interface of the estimators of the distance travelled.

#include <array>

namespace orbena {

class IDisplacementEstimator {
public:
    virtual void handleAcc(const std::array<float, 3>& acc, float dt) = 0;
    virtual void handleGyro(const std::array<float, 6>& gyro, float dt) = 0;
    virtual void setMProb(float motionProb) = 0;
    virtual void setAttitude(const std::array<float, 4>& quaternion) = 0;
    virtual float getTotalDisplacement() = 0;
    // Metres since the previous call; restarts that count.
    virtual float getDisplacementSinceLastRequest() = 0;
    virtual ~IDisplacementEstimator() = default;
};

}  // namespace orbena
