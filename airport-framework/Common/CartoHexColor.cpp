/*
 * The text becomes one 32-bit number, which is cut into four bytes from the highest down and then
 * scaled to the range 0 to 1. "#71777dff" gives 113, 119, 125 and 255.
 */
#include "Common/CartoHexColor.h"

#include <cstdint>

namespace palvexa {

std::optional<std::array<std::uint8_t, 4>> colorComponentsFromCartoHex(std::string_view text) {
    if (text.size() != 9 || text.front() != '#') return std::nullopt;
    std::uint32_t value = 0;
    std::size_t digits = 0;
    for (const char c : text.substr(1)) {
        int digit = -1;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        // The first bad character ends the scan but keeps the digits so far, and these are not
        // shifted up to fill eight places: "#12zz0000" gives the bytes 0, 0, 0 and 18.
        if (digit < 0) break;
        value = value * 16 + static_cast<std::uint32_t>(digit);
        ++digits;
    }
    if (digits == 0) return std::nullopt;
    const auto byte = [&](int shift) { return static_cast<std::uint8_t>((value >> shift) & 0xFF); };
    return std::array<std::uint8_t, 4>{byte(24), byte(16), byte(8), byte(0)};
}

std::optional<platform::ui::Color> colorFromCartoHex(std::string_view text) {
    const auto bytes = colorComponentsFromCartoHex(text);
    if (!bytes) return std::nullopt;
    const auto component = [&](std::size_t index) { return static_cast<double>((*bytes)[index]) / 255.0; };
    return platform::ui::Color{component(0), component(1), component(2), component(3)};
}

}  // namespace palvexa
