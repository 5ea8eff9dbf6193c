#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// A random (version 4) UUID in the platform's upper-case text form, e.g. "E621E1F8-C36C-495A-93FC-0C247A3E6E5F".
std::string randomUuidString();

// The 16 bytes of a UUID text (either case, with its four hyphens); nothing for any other text.
std::optional<std::array<std::uint8_t, 16>> uuidBytes(std::string_view text);

}  // namespace platform
