/*
 * Wraps OpenSSL's digest, HMAC and Base64 block calls in functions that take byte spans and return
 * owned values. A failed digest or HMAC throws, while text that cannot be decoded gives an empty
 * optional. The URL-safe functions translate alphabet and padding and leave the coding to the
 * standard pair.
 */
#include "platform/foundation/Crypto.h"

#include <cctype>
#include <stdexcept>

#include <openssl/evp.h>
#include <openssl/hmac.h>

namespace platform::crypto {
namespace {

// The digits string must hold 16 characters. Byte 0xAF gives digits[10] and then digits[15], so
// the high half comes first.
std::string hex(std::span<const std::uint8_t> bytes, const char* digits) {
    std::string text;
    text.reserve(bytes.size() * 2);
    for (auto byte : bytes) {
        text.push_back(digits[byte >> 4]);
        text.push_back(digits[byte & 0x0F]);
    }
    return text;
}

}  // namespace

// The span points into the text and copies nothing, so the text must outlive it.
std::span<const std::uint8_t> bytesOf(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

Bytes md5(std::span<const std::uint8_t> bytes) {
    // Room for the largest digest OpenSSL has; the resize below trims it to the length reported,
    // 16 bytes for MD5.
    Bytes digest(EVP_MAX_MD_SIZE);
    unsigned int length = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest.data(), &length, EVP_md5(), nullptr) != 1) {
        throw std::runtime_error("MD5 digest failed");
    }
    digest.resize(length);
    return digest;
}

std::string md5HexUpper(std::span<const std::uint8_t> bytes) { return hexUpper(md5(bytes)); }
std::string md5HexLower(std::span<const std::uint8_t> bytes) { return hexLower(md5(bytes)); }
std::string hexLower(std::span<const std::uint8_t> bytes) { return hex(bytes, "0123456789abcdef"); }
std::string hexUpper(std::span<const std::uint8_t> bytes) { return hex(bytes, "0123456789ABCDEF"); }

Bytes hmacSha512(std::span<const std::uint8_t> key, std::span<const std::uint8_t> message) {
    Bytes mac(EVP_MAX_MD_SIZE);
    unsigned int length = 0;
    // An empty span may hold a null pointer. HMAC gets the address of this byte instead, with
    // length 0, so the byte is not read.
    static const std::uint8_t emptyKey = 0;
    if (!HMAC(EVP_sha512(), key.empty() ? &emptyKey : key.data(), static_cast<int>(key.size()), message.data(),
              message.size(), mac.data(), &length)) {
        throw std::runtime_error("HMAC-SHA512 failed");
    }
    mac.resize(length);
    return mac;
}

std::string base64Encode(std::span<const std::uint8_t> bytes) {
    // Four characters for each group of three bytes begun: 4 bytes give 4 * (6 / 3) = 8.
    // EVP_EncodeBlock also writes a closing null, which falls on the string's own terminator.
    std::string text(4 * ((bytes.size() + 2) / 3), '\0');
    const int written =
        EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()), bytes.data(), static_cast<int>(bytes.size()));
    text.resize(static_cast<std::size_t>(written));
    return text;
}

std::optional<Bytes> base64Decode(std::string_view text) {
    if (text.size() % 4 != 0) return std::nullopt;
    // Checked here because EVP_DecodeBlock skips white space around the text, which strict
    // decoding must refuse. "TQ==" passes, but "T=Q=" fails at its first '=', which is too far
    // from the end.
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const bool alphabet = std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '/';
        // '=' only as the last one or two characters.
        const bool padding = c == '=' && i + 2 >= text.size() && (i + 1 == text.size() || text[i + 1] == '=');
        if (!alphabet && !padding) return std::nullopt;
    }
    Bytes bytes(text.size() / 4 * 3);
    const int written = EVP_DecodeBlock(bytes.data(), reinterpret_cast<const unsigned char*>(text.data()),
                                        static_cast<int>(text.size()));
    if (written < 0) return std::nullopt;
    // EVP_DecodeBlock counts padding as zero bytes; drop them.
    std::size_t size = static_cast<std::size_t>(written);
    // "TQ==" decodes to 3 bytes and loses one for each '=', which leaves the single byte "M".
    if (!text.empty() && text.back() == '=') --size;
    if (text.size() > 1 && text[text.size() - 2] == '=') --size;
    bytes.resize(size);
    return bytes;
}

std::string base64UrlEncode(std::span<const std::uint8_t> bytes) {
    std::string text = base64Encode(bytes);
    while (!text.empty() && text.back() == '=') text.pop_back();
    for (auto& c : text) {
        if (c == '+') c = '-';
        if (c == '/') c = '_';
    }
    return text;
}

std::optional<Bytes> base64UrlDecode(std::string_view text) {
    std::string standard(text);
    for (auto& c : standard) {
        if (c == '-') c = '+';
        if (c == '_') c = '/';
    }
    while (!standard.empty() && standard.back() == '=') standard.pop_back();
    // One character left over carries 6 bits, too few for a byte, so no padding can make it valid.
    if (standard.size() % 4 == 1) return std::nullopt;
    // The outer % 4 turns 4 into 0 for a text that is already whole. A remainder of 2 gets two '='
    // and a remainder of 3 gets one.
    standard.append((4 - standard.size() % 4) % 4, '=');
    return base64Decode(standard);
}

}  // namespace platform::crypto
