#pragma once

#include "engine/model/FloorPose.h"

struct Particle {
    float weight = 0.0f;  // unnormalised
    float normalizedWeight = 0.0f;
    FloorPose pose;
};
