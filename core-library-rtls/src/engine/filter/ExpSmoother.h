#pragma once

// First-order exponential smoothing of a stream of values.
struct ExpSmoother {
    float value = 0.0f;
    float gain = 0.0f;
    float input = 0.0f;

    void update(float newInput) {
        input = newInput;
        value = value + gain * (input - value);
    }
};
