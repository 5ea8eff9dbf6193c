/*
 * Tests whether a point lies in a fence by counting the edges to its right.
 */
#include "engine/model/Fence.h"

bool fenceContains(const Fence& fence, double x, double y) {
    bool inside = false;
    const auto& points = fence.points;
    for (std::size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
        const FencePoint& a = points[i];
        const FencePoint& b = points[j];
        // Horizontal edges fail the first test, so the division never meets a zero.
        if ((y < a.y) != (y < b.y) && x < a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y)) {
            inside = !inside;
        }
    }
    return inside;
}
