#pragma once

// A position estimate: a pose and the 3 x 3 spread (x, y, heading) that comes with it.

#include <array>

#include "engine/model/FloorPose.h"

// Row-major 3 x 3: entries 0 and 4 are the x and y spreads, entry 8 the heading spread.
using EstimateSpread = std::array<float, 9>;

inline EstimateSpread makeEstimateSpread(float positionSpread, float yawSpread) {
    return {positionSpread, 0.01f, 0.01f, 0.01f, positionSpread, 0.01f, 0.01f, 0.01f, yawSpread};
}

struct PositionEstimate {
    FloorPose pose{};
    EstimateSpread spread = makeEstimateSpread(0.0f, 0.0f);
};
