#pragma once
// The HTTP Basic authorization header. The encoded credentials are never written to a log.
#include <string>

class OBNCredentials {
public:
    enum class TextEncoding { isoLatin1, utf8 };

    // ISO 8859-1, the encoding the cloud expects.
    static std::string basicAuthenticationWithUser(const std::string& user, const std::string& password);
    static std::string basicAuthenticationWithUser(const std::string& user, const std::string& password,
                                                   TextEncoding encoding);
};
