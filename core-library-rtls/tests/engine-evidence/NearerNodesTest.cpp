/*
 * Checks two ways of finding how many nodes are nearer than all those before them: walking the
 * node list with forEachNearer, and asking nearerCount. The walk serves as the reference, and
 * nearerCount has to agree with it exactly, even where rounding decides a tie.
 */
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/evidence/NearerNodes.h"

namespace {

std::uint32_t walkedCount(const NearerNodes& nodes, float x, float y) {
    std::uint32_t count = 0;
    nodes.forEachNearer(x, y, [&](std::size_t, float) { ++count; });
    return count;
}

}  // namespace

TEST(NearerNodes, ReportsEachNodeNearerThanAllBeforeIt) {
    const NearerNodes nodes({10.0f, 4.0f, 6.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.0f});
    std::vector<std::pair<std::size_t, float>> reported;
    nodes.forEachNearer(0.5f, 0.0f, [&](std::size_t k, float distance) { reported.emplace_back(k, distance); });
    // The distances are 9.5, 3.5, 5.5 and 0.5; node 2 is left out because 5.5 does not beat 3.5.
    // These values are exact in float, so plain equality works.
    const std::vector<std::pair<std::size_t, float>> expected{{0, 9.5f}, {1, 3.5f}, {3, 0.5f}};
    EXPECT_EQ(reported, expected);
    EXPECT_EQ(nodes.nearerCount(0.5f, 0.0f), 3u);
}

TEST(NearerNodes, CountFromTheGridIsTheWalksCountEverywhere) {
    // Points on a fine lattice, on the bisectors of node pairs and beside them, far off the grid
    // and not numbers: the count must be the walk's, whichever way it is found.
    const std::vector<std::pair<std::vector<float>, std::vector<float>>> layouts{
        {{6.0f, 114.0f, 60.0f}, {30.0f, 30.0f, 30.0f}},
        {{1.0f, 1.0f, 2.5f, 1.0f, 40.25f, 3.0f}, {2.0f, 2.0f, -7.5f, 2.0f, 13.0f, 2.0000002f}},
        {{-500.0f, -480.5f, -499.0f}, {1200.0f, 1210.0f, 1190.0f}},
    };
    // The second layout repeats a node, so equal distances occur at every point; a repeat is not
    // nearer.
    for (const auto& [xs, ys] : layouts) {
        const NearerNodes nodes(xs, ys);
        std::vector<std::pair<float, float>> points;
        for (float x = xs[0] - 150.0f; x <= xs[0] + 150.0f; x += 0.37f) {
            for (float y = ys[0] - 150.0f; y <= ys[0] + 150.0f; y += 0.53f) points.emplace_back(x, y);
        }
        for (std::size_t i = 0; i < xs.size(); ++i) {
            for (std::size_t j = i + 1; j < xs.size(); ++j) {
                // (nx, ny) is perpendicular to the line between the nodes, so t moves along the
                // bisector and nudge moves across it, in units of the node separation. For nodes
                // at x 6 and 114, a nudge of 1e-3 is 0.108 m.
                const float mx = (xs[i] + xs[j]) / 2.0f, my = (ys[i] + ys[j]) / 2.0f;
                const float nx = -(ys[j] - ys[i]), ny = xs[j] - xs[i];
                for (float t = -30.0f; t <= 30.0f; t += 0.25f) {
                    for (float nudge : {0.0f, 1e-5f, -1e-5f, 1e-3f, -1e-3f}) {
                        points.emplace_back(mx + t * nx + nudge * ny, my + t * ny - nudge * nx);
                    }
                }
            }
        }
        points.emplace_back(std::nanf(""), 3.0f);
        points.emplace_back(1e9f, -1e9f);
        // Counted rather than asserted per point, so a failure gives one message instead of many
        // thousands.
        std::size_t mismatches = 0;
        for (const auto& [x, y] : points) {
            if (nodes.nearerCount(x, y) != walkedCount(nodes, x, y)) ++mismatches;
        }
        EXPECT_EQ(mismatches, 0u) << "of " << points.size() << " points, first node at " << xs[0] << ", " << ys[0];
    }
}
