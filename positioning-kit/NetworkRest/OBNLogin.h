#pragma once
// Result records of the public model; nothing in the kit fills them.
#include <string>

class OBNLogin {
public:
    std::string success;
    std::string email;
    std::string auth_token;

    // Leaves the token out: it is a secret.
    std::string description() const { return "success: " + success + ", email: " + email + ", auth_token: <redacted>"; }
};

class OBNLogout {
public:
    bool success = false;
    std::string message;
};
