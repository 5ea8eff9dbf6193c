/*
 * Converts between quaternions and rotation matrices and derives vertical acceleration and heading
 * from them. Matrices are stored row by row, and their third row is the up direction in device
 * axes. The sign choice w >= 0 is shared by normalizeQuat and matrixToQuat.
 */
#include "QuaternionUtils.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr float kGravity = 9.81f;

float signOf(float value, float magnitude) { return value < 0 ? -magnitude : magnitude; }
}  // namespace

void QuaternionUtils::normalizeQuat(std::array<float, 4>& q) {
    // q and -q are the same rotation, so the flip changes only the representation.
    if (q[3] < 0)
        for (float& c : q) c = -c;
    const float n = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
    for (float& c : q) c /= n;
}

std::array<float, 9> QuaternionUtils::quat2Mat(std::array<float, 4>& q) {
    normalizeQuat(q);
    return rotationMatrix(q);
}

std::array<float, 9> QuaternionUtils::rotationMatrix(const std::array<float, 4>& q) {
    const float x = q[0], y = q[1], z = q[2], w = q[3];
    return {1 - 2 * (y * y + z * z), 2 * (x * y - w * z),     2 * (x * z + w * y),
            2 * (x * y + w * z),     1 - 2 * (x * x + z * z), 2 * (y * z - w * x),
            2 * (x * z - w * y),     2 * (y * z + w * x),     1 - 2 * (x * x + y * y)};
}

std::array<float, 4> QuaternionUtils::matrixToQuat(const std::vector<float>& R) {
    auto root = [](float v) { return static_cast<float>(std::sqrt(std::max(0.0f, v) * 0.25)); };
    // Each diagonal combination equals four times a squared component; max keeps a slightly
    // negative rounding result out of the square root.
    const float x = root(R[0] - R[4] - R[8] + 1);
    const float y = root(-R[0] + R[4] - R[8] + 1);
    const float z = root(-R[0] - R[4] + R[8] + 1);
    const float w = root(R[0] + R[4] + R[8] + 1);
    // R[7] - R[5] equals 4wx, so with w >= 0 it carries the sign of x; the other two work alike.
    return {signOf(R[7] - R[5], x), signOf(R[2] - R[6], y), signOf(R[3] - R[1], z), w};
}

float QuaternionUtils::getVerticalLinearAcc(const std::array<float, 3>& acc, std::array<float, 4>& q) {
    // Normalising an all-zero quaternion would divide by zero.
    if (q[0] == 0 && q[1] == 0 && q[2] == 0 && q[3] == 0) return 0;
    const auto R = quat2Mat(q);
    const float rx = R[6], ry = R[7], rz = R[8];
    return rx * (acc[0] - kGravity * rx) + ry * (acc[1] - kGravity * ry) + rz * (acc[2] - kGravity * rz);
}

float orbena::estimateYaw(const std::array<float, 4>& q) {
    // For a turn by theta this is sin(theta / 2): at 90 degrees it is 0.707, and the result is
    // -pi/2.
    const float c = std::clamp(q[2] / std::sqrt(q[2] * q[2] + q[3] * q[3]), -1.0f, 1.0f);
    return static_cast<float>(2.0f * std::acos(c) - 3.14159265);
}
