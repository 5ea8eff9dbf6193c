#pragma once

#include <cstdint>

// Marsaglia's KISS generator. Every engine part that draws numbers owns one,
// started from the published seeds, so runs are reproducible. Inline: the filter
// draws several numbers per particle and set.
class KISS {
public:
    std::uint32_t next() {
        x_ = 69069u * x_ + 12345u;
        y_ ^= y_ << 13;
        y_ ^= y_ >> 17;
        y_ ^= y_ << 5;
        carryAndValue_ = 698769069ull * (carryAndValue_ & 0xFFFFFFFFu) + (carryAndValue_ >> 32);
        return x_ + y_ + static_cast<std::uint32_t>(carryAndValue_);
    }

    // One draw scaled into [0, 1] as float32 (output × 2^-32). Scaling by a power of two is exact,
    // so rounding the output to float first gives the same value as rounding the scaled double.
    float uniform() { return static_cast<float>(next()) * 0x1p-32f; }

    // Moves on as `count` draws would, for a caller that knows it needs none of their values.
    void discard(std::uint32_t count) {
        for (std::uint32_t k = 0; k < count; ++k) next();
    }

private:
    std::uint32_t x_ = 123456789u;
    std::uint32_t y_ = 362436000u;
    // The multiply-with-carry part as one word, its carry above its value: one multiply and add
    // a draw, with no halves to split and join.
    std::uint64_t carryAndValue_ = std::uint64_t{7654321u} << 32 | 521288629u;
};
