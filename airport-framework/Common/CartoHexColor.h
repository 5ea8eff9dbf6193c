#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/ui/Color.h"

namespace palvexa {

// "#RRGGBBAA" as the map's style sheets write colours. The eight characters are scanned as one
// hexadecimal number, as far as they read as one; nothing for another shape or no hex digit at all.
std::optional<platform::ui::Color> colorFromCartoHex(std::string_view text);
// The same text's red, green, blue and alpha bytes.
std::optional<std::array<std::uint8_t, 4>> colorComponentsFromCartoHex(std::string_view text);

}  // namespace palvexa
