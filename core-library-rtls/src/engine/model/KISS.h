#pragma once

#include <cstdint>

// Marsaglia's KISS generator. Every engine part that draws numbers owns one,
// started from the published seeds, so runs are reproducible. Inline: the filter
// draws several numbers per particle and set.
class KISS {
public:
    std::uint32_t next() {
        x = 69069u * x + 12345u;
        y ^= y << 13;
        y ^= y >> 17;
        y ^= y << 5;
        const std::uint64_t t = 698769069ull * z + c;
        c = static_cast<std::uint32_t>(t >> 32);
        z = static_cast<std::uint32_t>(t);
        return x + y + z;
    }

    // One draw scaled into [0, 1] as float32 (output × 2^-32).
    float uniform() { return static_cast<float>(next() * (1.0 / 4294967296.0)); }

private:
    std::uint32_t x = 123456789u;
    std::uint32_t y = 362436000u;
    std::uint32_t z = 521288629u;
    std::uint32_t c = 7654321u;
};
