#include "engine/model/FenceWeightFactors.h"

#include <algorithm>
#include <cmath>

FenceWeightFactors::FenceWeightFactors(const FenceSet& set, const std::vector<FloorId>& floorIds)
    : byFloorIndex_(floorIds.size()) {
    if (!set.hasRadioMetadata) {
        return;
    }
    // Last fence first, so that a lookup stops at the last stated factor.
    for (auto it = set.fences.rbegin(); it != set.fences.rend(); ++it) {
        const Fence& fence = *it;
        if (!hasWeightFactor(fence.metadata)) {
            continue;
        }
        BoundedFence bounded{fence, HUGE_VAL, -HUGE_VAL, HUGE_VAL, -HUGE_VAL};
        for (const FencePoint& point : fence.points) {
            bounded.minX = std::min(bounded.minX, point.x);
            bounded.maxX = std::max(bounded.maxX, point.x);
            bounded.minY = std::min(bounded.minY, point.y);
            bounded.maxY = std::max(bounded.maxY, point.y);
        }
        for (std::size_t floorIndex = 0; floorIndex < floorIds.size(); ++floorIndex) {
            if (floorIds[floorIndex] == fence.floorId) {
                byFloorIndex_[floorIndex].push_back(bounded);
            }
        }
    }
}

float FenceWeightFactors::at(FloorIndex floorIndex, double x, double yDown) const {
    if (!floorIndex.isBelow(byFloorIndex_.size())) {
        return 1.0f;
    }
    for (const BoundedFence& bounded : byFloorIndex_[floorIndex.value()]) {
        const bool inBounds = x >= bounded.minX && x <= bounded.maxX && yDown >= bounded.minY && yDown <= bounded.maxY;
        if (inBounds && fenceContains(bounded.fence, x, yDown)) {
            return weightFactorOf(bounded.fence.metadata);
        }
    }
    return 1.0f;
}
