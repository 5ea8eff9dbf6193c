#pragma once
// Rotation matrix (rows east, north, up in device axes) from gravity and a magnetic field,
// shared by the estimators without gyroscope.

#include <array>
#include <vector>

namespace orbena {
// Fails (false) when the gravity is too weak or the field nearly parallel to it. R receives
// 9 elements, or 16 (a 4x4 matrix with last row and column 0, 0, 0, 1) when it has 16.
bool rotationFromGravityAndField(std::vector<float>& R, const std::array<float, 3>& gravity,
                                 const std::array<float, 3>& field);
}  // namespace orbena
