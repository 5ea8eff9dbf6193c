#pragma once

#include <cstdint>

// Compares an expected value with a measured one; 1 means identical.
class Similarity {
public:
    virtual float similarity(std::uint32_t a, std::uint32_t b) const = 0;  // signal levels
    virtual float similarity(float a, float b) const = 0;
    virtual ~Similarity() = default;
};
