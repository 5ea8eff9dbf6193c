#pragma once
// Compiled gettext catalogs (the ".mo" files msgfmt writes): original text to its translation.
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>

namespace platform {

// The catalog's entries without its header entry (the empty original), or none when the bytes are no
// catalog: a wrong magic number, or a count, offset or length that reaches outside the bytes. Entries
// with plural forms keep their singular original and first translation.
std::optional<std::map<std::string, std::string>> readMessageCatalog(std::span<const std::uint8_t> bytes);

}  // namespace platform
