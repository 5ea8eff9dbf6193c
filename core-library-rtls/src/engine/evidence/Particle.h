#pragma once

#include <bit>
#include <cstdint>

#include "engine/model/FloorPose.h"

struct Particle {
    float weight = 0.0f;  // unnormalised
    float normalizedWeight = 0.0f;
    FloorPose pose;
    // The cosine and sine of the yaw the particle last moved along, kept so the estimate can
    // reuse them while the yaw is unchanged (compared bit for bit). They start as those of 0.
    float turnYaw = 0.0f;
    float turnCosine = 1.0f;
    float turnSine = 0.0f;

    void rememberYawTurn(float cosine, float sine) {
        turnYaw = pose.yaw;
        turnCosine = cosine;
        turnSine = sine;
    }
    bool yawTurnCurrent() const {
        return std::bit_cast<std::uint32_t>(turnYaw) == std::bit_cast<std::uint32_t>(pose.yaw);
    }
};
