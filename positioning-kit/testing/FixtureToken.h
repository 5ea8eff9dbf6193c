#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace fixture {

// Claims the kit reads from an access token.
struct TokenClaims {
    std::string sub;
    std::string email;
    std::string organizationUuid;
    int64_t issuedAt = 0;   // "iat", seconds since 1970 on the server's clock
    int64_t expiresAt = 0;  // "exp"
};

// Access tokens in the usual three-part form: base64url header, payload and an HMAC signature
// (SHA-256 by default, SHA-512 for peers that sign that way) made with a secret only this server
// knows.
class TokenMinter {
public:
    enum class Algorithm { hs256, hs512 };
    explicit TokenMinter(std::string secret, Algorithm algorithm = Algorithm::hs256);

    std::string mint(const TokenClaims& claims) const;
    // A token with an arbitrary payload text, for peers that must cope with broken tokens.
    std::string mintWithRawPayload(const std::string& payloadText) const;
    // The claims of a token signed by this minter, or nothing when the signature or form is wrong.
    std::optional<TokenClaims> verify(const std::string& token) const;
    // The header and payload objects of a token signed with this minter's secret and algorithm,
    // or nothing when the signature, the header's "alg" or the form is wrong.
    struct SignedParts {
        nlohmann::json header;
        nlohmann::json payload;
    };
    std::optional<SignedParts> verifiedParts(const std::string& token) const;

private:
    std::string sign(const std::string& signingInput) const;
    std::string secret_;
    Algorithm algorithm_;
};

}  // namespace fixture
