#pragma once
// Quaternion helpers shared by the orientation estimators, the pedometer and the classifier.
// Quaternions are (x, y, z, w); their rotation maps device axes to east, north, up.

#include <array>
#include <vector>

class QuaternionUtils {
public:
    // Flips q to w >= 0 and normalises it in place, then returns its rotation matrix row by row.
    static std::array<float, 9> quat2Mat(std::array<float, 4>& q);
    // Rotation matrix of a unit quaternion, row by row, taken as it is.
    static std::array<float, 9> rotationMatrix(const std::array<float, 4>& q);
    static void normalizeQuat(std::array<float, 4>& q);
    static std::array<float, 4> matrixToQuat(const std::vector<float>& R);
    // World-vertical acceleration without gravity; 0 while the attitude is unknown (all zeros).
    static float getVerticalLinearAcc(const std::array<float, 3>& acc, std::array<float, 4>& q);
};

namespace orbena {
// Heading angle of a quaternion: -theta for a pure turn by theta about the vertical.
float estimateYaw(const std::array<float, 4>& q);
}  // namespace orbena
