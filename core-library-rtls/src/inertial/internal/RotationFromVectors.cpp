/*
 * Builds an orthonormal east, north, up frame from two measured vectors using cross products,
 * leaving R unchanged when they cannot define one.
 */
#include "RotationFromVectors.h"

#include <cmath>

namespace orbena {

bool rotationFromGravityAndField(std::vector<float>& R, const std::array<float, 3>& g, const std::array<float, 3>& m) {
    const float g2 = g[0] * g[0] + g[1] * g[1] + g[2] * g[2];
    // Compared squared, so the shortest accepted gravity is 0.981.
    if (g2 < 0.96236104f) return false;
    float h[3] = {m[1] * g[2] - m[2] * g[1], m[2] * g[0] - m[0] * g[2], m[0] * g[1] - m[1] * g[0]};
    const float hLen = std::sqrt(h[0] * h[0] + h[1] * h[1] + h[2] * h[2]);
    if (hLen < 0.1f) return false;
    const float gLen = std::sqrt(g2);
    for (float& c : h) c /= hLen;
    const float up[3] = {g[0] / gLen, g[1] / gLen, g[2] / gLen};
    // up and h are perpendicular unit vectors, so their product already has length 1.
    const float n[3] = {up[1] * h[2] - up[2] * h[1], up[2] * h[0] - up[0] * h[2], up[0] * h[1] - up[1] * h[0]};
    if (R.size() == 16) {
        R = {h[0], h[1], h[2], 0, n[0], n[1], n[2], 0, up[0], up[1], up[2], 0, 0, 0, 0, 1};
    } else {
        R = {h[0], h[1], h[2], n[0], n[1], n[2], up[0], up[1], up[2]};
    }
    return true;
}

}  // namespace orbena
