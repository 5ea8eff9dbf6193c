/*
 * Stores four 8-bit channels and converts them to and from one 32-bit word with alpha in the top
 * byte, so the packed constructor and getARGB undo each other.
 */
#pragma once
// An RGBA colour, 0 to 255 per channel.
#include <cstdint>

namespace platform {

class NTColor {
public:
    NTColor() = default;
    NTColor(uint8_t r, uint8_t g, uint8_t b, uint8_t a) : r_(r), g_(g), b_(b), a_(a) {}
    // 0xAARRGGBB
    explicit NTColor(uint32_t argb)
        : r_(argb >> 16 & 0xff), g_(argb >> 8 & 0xff), b_(argb & 0xff), a_(argb >> 24 & 0xff) {}

    uint8_t getR() const { return r_; }
    uint8_t getG() const { return g_; }
    uint8_t getB() const { return b_; }
    uint8_t getA() const { return a_; }
    // Red 255, green 128, blue 0 and alpha 255 give 0xFFFF8000.
    uint32_t getARGB() const { return uint32_t{a_} << 24 | uint32_t{r_} << 16 | uint32_t{g_} << 8 | b_; }
    bool operator==(const NTColor&) const = default;

private:
    // A default colour is opaque black, not transparent.
    uint8_t r_ = 0, g_ = 0, b_ = 0, a_ = 255;
};

}  // namespace platform
