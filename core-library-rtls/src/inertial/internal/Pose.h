#pragma once
// Planar pose: metres and a yaw in radians.

struct Pose {
    float x = 0;
    float y = 0;
    float yaw = 0;

    void SetPos(float newX, float newY, float newYaw) {
        x = newX;
        y = newY;
        yaw = newYaw;
    }
    void SetX(float v) { x = v; }
    void SetY(float v) { y = v; }
    void SetYaw(float v) { yaw = v; }

    bool operator==(const Pose& o) const { return x == o.x && y == o.y && yaw == o.yaw; }
    bool operator!=(const Pose& o) const { return !(*this == o); }

    float distance(const Pose& other) const;
    float yawDifference(const Pose& other) const;  // signed turn from this yaw to the other
};
