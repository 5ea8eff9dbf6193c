#pragma once

#include <cstdint>
#include <vector>

// Where the walker is at one second, in engine metres (x right, y up).
struct TruthPose {
    std::uint32_t floorIndex = 0;
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;    // metres above the lowest floor
    float yaw = 0.0f;  // radians, the walking direction
    float motionProbability = 0.0f;
    float distanceWalked = 0.0f;  // metres covered since the previous second
};

// One part of a walk: to a point on the same floor, a pause, or a ride to another floor.
struct Leg {
    enum class Kind { walk, pause, lift, stairs };
    Kind kind = Kind::walk;
    std::uint32_t floorIndex = 0;  // the target floor of a lift or stairs leg
    float x = 0.0f;                // the target point of a walk leg
    float y = 0.0f;
    std::uint32_t seconds = 0;  // the length of a pause, lift or stairs leg
};

// The sample building's tour: corridors, the hall and a room, floors changed by lift and
// by stairs, with pauses. Starts at the entrance of the lowest floor.
std::vector<Leg> sampleTour();

// Where every walk starts: the entrance of the lowest floor.
TruthPose walkStart();

// The walker's pose at every second of `seconds`, from `start`, walking the legs at `speed` m/s
// and starting the tour again when it ends.
std::vector<TruthPose> walkLegs(const std::vector<Leg>& legs, float levelSpacing, float speed, std::uint32_t seconds,
                                const TruthPose& start = walkStart());
