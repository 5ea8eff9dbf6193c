#pragma once

#include <cstdint>
#include <vector>

#include "engine/model/Fence.h"
#include "engine/model/FenceSet.h"

// The weight factor that fences state over their area, looked up once per particle and set:
// the fences stating one are grouped by floor index and carry their bounding box, so most
// particles skip the polygon test.
class FenceWeightFactors {
public:
    // floorIds[k] is the floor id of floor index k.
    FenceWeightFactors(const FenceSet& set, const std::vector<FloorId>& floorIds);

    // The factor of the last fence (in file order) on the floor that contains (x, y), y down,
    // and states one; 1 where none does.
    float at(FloorIndex floorIndex, double x, double yDown) const;

private:
    struct BoundedFence {
        Fence fence;
        double minX, maxX, minY, maxY;
    };
    std::vector<std::vector<BoundedFence>> byFloorIndex_;  // each list from the last fence to the first
};
