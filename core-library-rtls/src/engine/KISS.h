#pragma once

#include <cstdint>

// Marsaglia's KISS generator. Every engine part that draws numbers owns one,
// started from the published seeds, so runs are reproducible.
class KISS {
public:
    std::uint32_t next();
    // One draw scaled into [0, 1] as float32 (output × 2^-32).
    float uniform();

private:
    std::uint32_t x = 123456789u;
    std::uint32_t y = 362436000u;
    std::uint32_t z = 521288629u;
    std::uint32_t c = 7654321u;
};
