#pragma once

#include "engine/model/FloorTypes.h"

// A position on one of the building's floors, in engine metres (x right, y up).
struct FloorPose {
    FloorIndex floorIndex;
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float yaw = 0.0f;  // radians
};

// All of floorIndex, x, y and yaw zero is the agreed "no pose" value.
constexpr bool isNoPose(const FloorPose& pose) {
    return pose.floorIndex == FloorIndex{0} && pose.x == 0.0f && pose.y == 0.0f && pose.yaw == 0.0f;
}
