#pragma once
// Common interface of the estimators of the probability that the user moves.

#include <array>

namespace orbena {

class IMotionProb {
public:
    // acc in m/s^2 with gravity, rate in rad/s without bias, dt in s, attitude (x, y, z, w)
    // or all zeros while unknown. Returns the probability of moving, 0 to 1.
    virtual float receiveNewData(std::array<float, 3> acc, std::array<float, 3> rate, float dt,
                                 std::array<float, 4> attitude) = 0;
    virtual ~IMotionProb() = default;
};

}  // namespace orbena
