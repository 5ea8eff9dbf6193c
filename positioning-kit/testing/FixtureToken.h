#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace fixture {

// Claims the kit reads from an access token.
struct TokenClaims {
    std::string sub;
    std::string email;
    std::string organizationUuid;
    int64_t issuedAt = 0;   // "iat", seconds since 1970 on the server's clock
    int64_t expiresAt = 0;  // "exp"
};

// Access tokens in the usual three-part form: base64url header, payload and an HMAC-SHA256
// signature made with a secret only this server knows.
class TokenMinter {
public:
    explicit TokenMinter(std::string secret);

    std::string mint(const TokenClaims& claims) const;
    // A token with an arbitrary payload text, for peers that must cope with broken tokens.
    std::string mintWithRawPayload(const std::string& payloadText) const;
    // The claims of a token signed by this minter, or nothing when the signature or form is wrong.
    std::optional<TokenClaims> verify(const std::string& token) const;

private:
    std::string sign(const std::string& signingInput) const;
    std::string secret_;
};

}  // namespace fixture
