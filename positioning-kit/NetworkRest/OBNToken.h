#pragma once
// The claims of one access token. A token is filled once by the parser and then shared
// read-only, so readers on any queue see a complete token.
#include <string>

class OBNToken {
public:
    OBNToken() = default;
    OBNToken(std::string sub, std::string email, std::string organization_uuid, double iat, double expiration)
        : sub(std::move(sub)),
          email(std::move(email)),
          organization_uuid(std::move(organization_uuid)),
          iat(iat),
          expiration(expiration) {}

    std::string sub;
    std::string email;
    std::string organization_uuid;
    double iat = 0;         // seconds since 1970, as issued
    double expiration = 0;  // seconds since 1970 on the device clock
    std::string strToken;   // the whole token text, sent in the bearer header
    // Whether the payload held the claims needed to know when the token expires.
    bool hasExpiryClaims = false;
};
