/*
 * Mints and checks JSON Web Tokens signed with HMAC-SHA256 under one secret. Minting joins the
 * encoded header, payload and signature with dots; verify recomputes the signature through the
 * same sign before it reads the payload. The parts are base64url text, which has no dots of its
 * own, so the dots can serve as separators.
 */
#include "FixtureToken.h"

#include <nlohmann/json.hpp>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <vector>

namespace fixture {

std::string base64UrlEncode(const std::string& bytes) {
    // Each started group of three bytes gives four characters, and EVP_EncodeBlock adds a closing
    // NUL: 4 bytes need 4 * 2 + 1 = 9.
    std::vector<unsigned char> out(4 * ((bytes.size() + 2) / 3) + 1);
    int length = EVP_EncodeBlock(out.data(), reinterpret_cast<const unsigned char*>(bytes.data()),
                                 static_cast<int>(bytes.size()));
    std::string text(reinterpret_cast<char*>(out.data()), static_cast<size_t>(length));
    for (char& c : text) {
        if (c == '+') c = '-';
        else if (c == '/') c = '_';
    }
    while (!text.empty() && text.back() == '=') text.pop_back();
    return text;
}

// Reads both alphabets, with or without padding.
std::optional<std::string> base64UrlDecode(const std::string& text) {
    // For text that is empty or only padding the search gives npos, and npos + 1 wraps to 0, so
    // nothing is kept.
    std::string standard = text.substr(0, text.find_last_not_of('=') + 1);
    for (char& c : standard) {
        if (c == '-') c = '+';
        else if (c == '_') c = '/';
    }
    // EVP_DecodeBlock takes whole groups of four. 6 characters get 2 signs and decode to 6 bytes,
    // of which 4 are real; 8 characters get none, thanks to the outer remainder.
    size_t padding = (4 - standard.size() % 4) % 4;
    standard.append(padding, '=');
    std::vector<unsigned char> out(standard.size());
    int length = EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(standard.data()),
                                 static_cast<int>(standard.size()));
    if (length < 0) return std::nullopt;
    // EVP_DecodeBlock counts the padding as zero bytes.
    return std::string(reinterpret_cast<char*>(out.data()), static_cast<size_t>(length) - padding);
}

TokenMinter::TokenMinter(std::string secret) : secret_(std::move(secret)) {}

std::string TokenMinter::sign(const std::string& signingInput) const {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int digestLength = 0;
    HMAC(EVP_sha256(), secret_.data(), static_cast<int>(secret_.size()),
         reinterpret_cast<const unsigned char*>(signingInput.data()), signingInput.size(), digest,
         &digestLength);
    return base64UrlEncode(std::string(reinterpret_cast<char*>(digest), digestLength));
}

// Signs the text as given without parsing it, so a validly signed token can carry a payload that
// verify then turns down.
std::string TokenMinter::mintWithRawPayload(const std::string& payloadText) const {
    std::string signingInput =
        base64UrlEncode(R"({"alg":"HS256","typ":"JWT"})") + "." + base64UrlEncode(payloadText);
    return signingInput + "." + sign(signingInput);
}

std::string TokenMinter::mint(const TokenClaims& claims) const {
    nlohmann::json payload = {{"sub", claims.sub},
                              {"email", claims.email},
                              {"organization_uuid", claims.organizationUuid},
                              {"iat", claims.issuedAt},
                              {"exp", claims.expiresAt}};
    return mintWithRawPayload(payload.dump());
}

// The expiry is handed back in the claims and not compared with a clock here.
std::optional<TokenClaims> TokenMinter::verify(const std::string& token) const {
    size_t first = token.find('.');
    // Without a first dot the second stays npos too, so one test covers both cases.
    size_t second = first == std::string::npos ? first : token.find('.', first + 1);
    if (second == std::string::npos) return std::nullopt;
    std::string expected = sign(token.substr(0, second));
    std::string given = token.substr(second + 1);
    // CRYPTO_memcmp needs equal lengths, hence the size test first; its time does not depend on
    // where the bytes differ.
    if (given.size() != expected.size() ||
        CRYPTO_memcmp(given.data(), expected.data(), given.size()) != 0) {
        return std::nullopt;
    }
    auto payload = base64UrlDecode(token.substr(first + 1, second - first - 1));
    if (!payload) return std::nullopt;
    // With exceptions switched off, broken JSON gives a discarded value, which is not an object
    // and fails the next test.
    auto json = nlohmann::json::parse(*payload, nullptr, false);
    if (!json.is_object()) return std::nullopt;
    TokenClaims claims;
    // Absent claims become empty text or 0 and do not fail the check.
    claims.sub = json.value("sub", "");
    claims.email = json.value("email", "");
    claims.organizationUuid = json.value("organization_uuid", "");
    claims.issuedAt = json.value("iat", int64_t{0});
    claims.expiresAt = json.value("exp", int64_t{0});
    return claims;
}

}  // namespace fixture
