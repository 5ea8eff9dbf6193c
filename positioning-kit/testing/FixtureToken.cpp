/*
 * Builds and checks three-part tokens signed with an HMAC. Minting turns claims into JSON text,
 * encodes it behind a fixed header and appends a signature over both encoded parts. Checking
 * recomputes that signature over the received text before it parses any JSON, then hands back the
 * objects or the claims. Both directions share one signing method, so the secret and algorithm set
 * at construction decide which tokens pass. The times are returned unjudged: an expired token
 * still verifies.
 */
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

TokenMinter::TokenMinter(std::string secret, Algorithm algorithm) : secret_(std::move(secret)), algorithm_(algorithm) {}

std::string TokenMinter::sign(const std::string& signingInput) const {
    if (algorithm_ == Algorithm::hs512) {
        return platform::crypto::base64UrlEncode(
            platform::crypto::hmacSha512(platform::crypto::bytesOf(secret_), platform::crypto::bytesOf(signingInput)));
    }
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int digestLength = 0;
    HMAC(EVP_sha256(), secret_.data(), static_cast<int>(secret_.size()),
         reinterpret_cast<const unsigned char*>(signingInput.data()), signingInput.size(), digest, &digestLength);
    // The digest can contain zero bytes, so the string is built from the length HMAC reported, 32
    // bytes for SHA-256, and not up to a terminator.
    return base64UrlEncode(std::string(reinterpret_cast<char*>(digest), digestLength));
}

// The payload is never parsed here, so broken JSON still gets a valid signature; verifiedParts
// then turns it down at its object check.
std::string TokenMinter::mintWithRawPayload(const std::string& payloadText) const {
    std::string signingInput = base64UrlEncode(algorithm_ == Algorithm::hs512 ? R"({"alg":"HS512","typ":"JWT"})"
                                                                              : R"({"alg":"HS256","typ":"JWT"})") +
                               "." + base64UrlEncode(payloadText);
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

std::optional<TokenMinter::SignedParts> TokenMinter::verifiedParts(const std::string& token) const {
    size_t first = token.find('.');
    // When there is no first dot the second search is skipped, because npos + 1 would wrap to 0.
    // For "a.b.c" the dots are at 1 and 3, the signed text is "a.b" and the signature "c".
    size_t second = first == std::string::npos ? first : token.find('.', first + 1);
    if (second == std::string::npos) return std::nullopt;
    std::string expected = sign(token.substr(0, second));
    std::string given = token.substr(second + 1);
    // Sizes are compared first because CRYPTO_memcmp reads the same number of bytes from both
    // buffers.
    if (given.size() != expected.size() || CRYPTO_memcmp(given.data(), expected.data(), given.size()) != 0) {
        return std::nullopt;
    }
    // Parsing runs with exceptions off: bad JSON gives a discarded value and bad base64url a null
    // one, and neither passes is_object below.
    auto objectAt = [&token](size_t begin, size_t end) {
        auto bytes = platform::crypto::base64UrlDecode(std::string_view(token).substr(begin, end - begin));
        return bytes ? nlohmann::json::parse(bytes->begin(), bytes->end(), nullptr, false) : nlohmann::json();
    };
    SignedParts parts{objectAt(0, first), objectAt(first + 1, second)};
    // A token that names another algorithm is refused even when the bytes happen to match.
    const char* algorithm = algorithm_ == Algorithm::hs512 ? "HS512" : "HS256";
    if (!parts.header.is_object() || parts.header.value("alg", "") != algorithm || !parts.payload.is_object()) {
        return std::nullopt;
    }
    return parts;
}

std::optional<TokenClaims> TokenMinter::verify(const std::string& token) const {
    auto parts = verifiedParts(token);
    if (!parts) return std::nullopt;
    const nlohmann::json& json = parts->payload;
    TokenClaims claims;
    // An absent claim reads as an empty string or 0, not as a failure.
    claims.sub = json.value("sub", "");
    claims.email = json.value("email", "");
    claims.organizationUuid = json.value("organization_uuid", "");
    claims.issuedAt = json.value("iat", int64_t{0});
    claims.expiresAt = json.value("exp", int64_t{0});
    return claims;
}

}  // namespace fixture
