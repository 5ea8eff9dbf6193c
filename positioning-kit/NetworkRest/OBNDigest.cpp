/*
 * Computes MD5 texts and decodes base64url leniently, without state; the two digest overloads
 * differ in letter case, so their results don't compare equal as text.
 */
#include "NetworkRest/OBNDigest.h"

#include <cctype>
#include <cstring>

#include "platform/foundation/Crypto.h"

std::string OBNMD5(const std::string& text) {
    return platform::crypto::md5HexUpper(std::string_view(text.data(), strnlen(text.data(), text.size())));
}

std::string OBNMD5(const std::vector<std::uint8_t>& bytes) { return platform::crypto::md5HexLower(bytes); }

// Padding, line breaks and the standard alphabet's + and / are dropped before decoding. Five
// remaining characters are cut to four, and text that still fails to decode gives an empty string.
std::string OBNBase64UrlDecodeLenient(const std::string& text) {
    std::string alphabetOnly;
    for (char c : text) {
        // The cast matters: isalnum is undefined for the negative values a plain char can hold.
        if (std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_') alphabetOnly.push_back(c);
    }
    // A lone character left over carries less than one byte.
    if (alphabetOnly.size() % 4 == 1) alphabetOnly.pop_back();
    auto bytes = platform::crypto::base64UrlDecode(alphabetOnly);
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}
