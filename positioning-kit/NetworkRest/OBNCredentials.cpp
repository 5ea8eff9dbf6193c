/*
 * Joins user and password with a colon, converts the pair to the requested encoding and wraps its
 * Base64 form as a Basic authorization value.
 */
#include "NetworkRest/OBNCredentials.h"

#include "platform/foundation/Crypto.h"

namespace {

// UTF-8 to ISO 8859-1. A text with a character outside ISO 8859-1 keeps its UTF-8 bytes whole,
// so no credential is silently altered.
std::string latin1FromUtf8(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x80) {
            out.push_back(static_cast<char>(byte));
        } else if ((byte == 0xC2 || byte == 0xC3) && i + 1 < text.size() &&
                   (static_cast<unsigned char>(text[i + 1]) & 0xC0) == 0x80) {
            // Rebuilds the character from its two bytes: for é, C3 A9 gives (3 << 6) | 29 hex =
            // E9.
            out.push_back(static_cast<char>(((byte & 0x03) << 6) | (static_cast<unsigned char>(text[i + 1]) & 0x3F)));
            ++i;
        } else {
            // Drops what was converted so far, so the result never mixes two encodings.
            return text;
        }
    }
    return out;
}

}  // namespace

std::string OBNCredentials::basicAuthenticationWithUser(const std::string& user, const std::string& password) {
    return basicAuthenticationWithUser(user, password, TextEncoding::isoLatin1);
}

std::string OBNCredentials::basicAuthenticationWithUser(const std::string& user, const std::string& password,
                                                        TextEncoding encoding) {
    std::string pair = user + ":" + password;
    // Converts the joined pair, so one unsupported character in either part keeps both in UTF-8.
    if (encoding == TextEncoding::isoLatin1) pair = latin1FromUtf8(pair);
    return "Basic " + platform::crypto::base64Encode(pair);
}
