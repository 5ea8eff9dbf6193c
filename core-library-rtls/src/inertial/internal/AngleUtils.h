#pragma once
// Angle wrapping and signed differences, radians.

class AngleUtils {
public:
    static float angle2range(float a);          // [-pi, pi)
    static float angle2range0_2PI(float a);     // [0, 2 pi)
    static float difference(float a, float b);  // signed turn from a to b, the shorter way
};
