#pragma once

#include <cstdint>

inline constexpr std::uint32_t kUnknownFloorIndex = 0xFFFFFFFFu;

// A position on one of the building's floors, in engine metres (x right, y up).
struct FloorPose {
    std::uint32_t floorIndex = 0;  // index into the building's floor list
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float yaw = 0.0f;  // radians
};

// All of floorIndex, x, y and yaw zero is the agreed "no pose" value.
constexpr bool isNoPose(const FloorPose& pose) {
    return pose.floorIndex == 0 && pose.x == 0.0f && pose.y == 0.0f && pose.yaw == 0.0f;
}
