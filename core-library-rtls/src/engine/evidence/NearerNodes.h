#pragma once

// A floor's link-node positions in node order, and the walk over the nodes that come nearer
// to a point than every node before them: the floor changes draw once per such node.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

class NearerNodes {
public:
    NearerNodes(std::vector<float> xs, std::vector<float> ys);

    std::size_t size() const { return xs_.size(); }

    // Calls onNearer(k, distance) for each node nearer than every one before it. The squares of
    // the distances screen the nodes first: a square no smaller than the nearest one's cannot
    // have a smaller root, so only the rest take the root and its exact test.
    template <typename OnNearer>
    void forEachNearer(float x, float y, OnNearer&& onNearer) const {
        float nearest = std::numeric_limits<float>::max();
        float nearestSquared = std::numeric_limits<float>::infinity();
        for (std::size_t k = 0; k < xs_.size(); ++k) {
            const float dx = xs_[k] - x;
            const float dy = ys_[k] - y;
            const float squared = dx * dx + dy * dy;
            if (!(squared < nearestSquared)) continue;
            const float distance = std::sqrt(squared);
            if (!(distance < nearest)) continue;
            onNearer(k, distance);
            nearest = distance;
            nearestSquared = squared;
        }
    }

    // How many nodes forEachNearer reports for the point. Mostly read from a grid around the
    // nodes: a cell holds the count where no two compared distances can swap order within it.
    std::uint32_t nearerCount(float x, float y) const {
        const float column = (x - minX_) * cellsPerMetre_;
        const float row = (y - minY_) * cellsPerMetre_;
        if (column >= 0.0f && column < columns_ && row >= 0.0f && row < rows_) {
            // In range, so the 32-bit truncations are the cell indices.
            const std::uint8_t count = counts_[static_cast<std::size_t>(static_cast<std::int32_t>(row)) * columnCount_ +
                                               static_cast<std::size_t>(static_cast<std::int32_t>(column))];
            if (count != kUnsure) return count;
        }
        return countedNearer(x, y);
    }

private:
    static constexpr std::uint8_t kUnsure = 0xFF;

    std::uint32_t countedNearer(float x, float y) const;
    std::uint8_t cellCount(double minX, double minY, double maxX, double maxY) const;

    std::vector<float> xs_;
    std::vector<float> ys_;
    float minX_ = 0.0f;
    float minY_ = 0.0f;
    float cellsPerMetre_ = 1.0f;
    float columns_ = 0.0f;  // as floats, compared with the scaled coordinates
    float rows_ = 0.0f;
    std::size_t columnCount_ = 0;
    std::vector<std::uint8_t> counts_;  // row by row, from minY_
};
