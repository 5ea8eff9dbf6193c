/*
 * Makes random UUID texts and parses such texts back into 16 bytes.
 */
#include "platform/foundation/Uuid.h"

#include <charconv>
#include <stdexcept>

#include <openssl/rand.h>

#include "platform/foundation/Crypto.h"

namespace platform {

std::string randomUuidString() {
    std::array<std::uint8_t, 16> bytes{};
    if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1) {
        throw std::runtime_error("no random bytes available for a UUID");
    }
    // Only the high bits are replaced, the rest stay random: 0xAB becomes 0x4B here, and 0xFF
    // becomes 0xBF below.
    bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x40);  // version 4
    bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant
    std::string text = crypto::hexUpper(bytes);
    // Inserting from the right keeps the smaller offsets valid, giving groups of 8-4-4-4-12.
    for (std::size_t hyphen : {20, 16, 12, 8}) text.insert(hyphen, 1, '-');
    return text;
}

std::optional<std::array<std::uint8_t, 16>> uuidBytes(std::string_view text) {
    if (text.size() != 36 || text[8] != '-' || text[13] != '-' || text[18] != '-' || text[23] != '-') {
        return std::nullopt;
    }
    std::string digits(text);
    std::erase(digits, '-');
    // Catches extra hyphens outside the four fixed places, which would leave too few digits.
    if (digits.size() != 32) return std::nullopt;
    std::array<std::uint8_t, 16> bytes{};
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const char* pair = digits.data() + 2 * i;
        const auto [end, error] = std::from_chars(pair, pair + 2, bytes[i], 16);
        // Parsing "4G" succeeds but stops after one character, so the end is checked too.
        if (error != std::errc() || end != pair + 2) return std::nullopt;
    }
    return bytes;
}

}  // namespace platform
