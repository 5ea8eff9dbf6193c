#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Digests and encodings on OpenSSL.
namespace platform::crypto {

using Bytes = std::vector<std::uint8_t>;

std::span<const std::uint8_t> bytesOf(std::string_view text);

Bytes md5(std::span<const std::uint8_t> bytes);
// 32 hexadecimal digits of the MD5 digest.
std::string md5HexUpper(std::span<const std::uint8_t> bytes);
std::string md5HexLower(std::span<const std::uint8_t> bytes);
inline std::string md5HexUpper(std::string_view text) { return md5HexUpper(bytesOf(text)); }
inline std::string md5HexLower(std::string_view text) { return md5HexLower(bytesOf(text)); }

Bytes hmacSha512(std::span<const std::uint8_t> key, std::span<const std::uint8_t> message);

std::string hexLower(std::span<const std::uint8_t> bytes);
std::string hexUpper(std::span<const std::uint8_t> bytes);

// Standard Base64 with padding and no line breaks.
std::string base64Encode(std::span<const std::uint8_t> bytes);
inline std::string base64Encode(std::string_view text) { return base64Encode(bytesOf(text)); }
// Strict standard Base64 (padding required); nothing on any other input.
std::optional<Bytes> base64Decode(std::string_view text);
// URL-safe alphabet, no padding.
std::string base64UrlEncode(std::span<const std::uint8_t> bytes);
// Lenient: accepts either alphabet, with or without padding; nothing when the text is not Base64.
std::optional<Bytes> base64UrlDecode(std::string_view text);

}  // namespace platform::crypto
