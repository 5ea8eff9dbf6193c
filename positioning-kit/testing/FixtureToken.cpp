#include "FixtureToken.h"

#include <nlohmann/json.hpp>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <string_view>

#include "platform/foundation/Crypto.h"

namespace fixture {

namespace {
std::string base64UrlEncode(std::string_view text) {
    return platform::crypto::base64UrlEncode(platform::crypto::bytesOf(text));
}
}  // namespace

TokenMinter::TokenMinter(std::string secret) : secret_(std::move(secret)) {}

std::string TokenMinter::sign(const std::string& signingInput) const {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int digestLength = 0;
    HMAC(EVP_sha256(), secret_.data(), static_cast<int>(secret_.size()),
         reinterpret_cast<const unsigned char*>(signingInput.data()), signingInput.size(), digest,
         &digestLength);
    return base64UrlEncode(std::string(reinterpret_cast<char*>(digest), digestLength));
}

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

std::optional<TokenClaims> TokenMinter::verify(const std::string& token) const {
    size_t first = token.find('.');
    size_t second = first == std::string::npos ? first : token.find('.', first + 1);
    if (second == std::string::npos) return std::nullopt;
    std::string expected = sign(token.substr(0, second));
    std::string given = token.substr(second + 1);
    if (given.size() != expected.size() ||
        CRYPTO_memcmp(given.data(), expected.data(), given.size()) != 0) {
        return std::nullopt;
    }
    auto payload = platform::crypto::base64UrlDecode(std::string_view(token).substr(first + 1, second - first - 1));
    if (!payload) return std::nullopt;
    auto json = nlohmann::json::parse(payload->begin(), payload->end(), nullptr, false);
    if (!json.is_object()) return std::nullopt;
    TokenClaims claims;
    claims.sub = json.value("sub", "");
    claims.email = json.value("email", "");
    claims.organizationUuid = json.value("organization_uuid", "");
    claims.issuedAt = json.value("iat", int64_t{0});
    claims.expiresAt = json.value("exp", int64_t{0});
    return claims;
}

}  // namespace fixture
