#pragma once
// The motion manager's delegate: state changes and dead-reckoned poses.
#include <cstdint>

class OBNMotionManagerProtocol {
public:
    virtual ~OBNMotionManagerProtocol() = default;
    // 4: the compass needs calibration.
    virtual void updateState(std::int32_t state) = 0;
    // Building metres and yaw in radians; ignored unless overridden.
    virtual void updateFromDeadReckoningWithX(float x, float y, float yaw) {}
};
