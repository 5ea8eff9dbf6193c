#pragma once
// The kit's process-wide settings: the credentials the host gives, the authentication mode
// that follows from them, the two authorization header texts, the current access token and the
// kit cloud's base address. Written on the main queue, read on the REST queue's queues; every
// access goes through one lock and each value is replaced whole.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "NetworkRest/OBNToken.h"

class OBNServices {
public:
    // Authentication modes (`auth`).
    static constexpr int32_t kAuthNone = 0;
    static constexpr int32_t kAuthUserPassword = 1;
    static constexpr int32_t kAuthAPIKey = 2;
    static constexpr int32_t kAuthToken = 3;

    // Credentials; each answers whether it took them. Refusals change nothing.
    static bool provideAPIKey(const std::optional<std::string>& key, const std::optional<std::string>& email);
    static bool provideUser(const std::optional<std::string>& user, const std::optional<std::string>& password);
    static bool provideAPIKey(const std::optional<std::string>& key);
    // With a token: stores it, sets the bearer header and mode 3. Without: mode 0, token dropped.
    static bool provideToken(std::shared_ptr<const OBNToken> token);
    static void provideAuth(int32_t mode);
    // Mode 0, bearer header and token dropped; credentials kept.
    static void clearData();
    // Everything back to the start.
    static void clearAllData();

    static std::optional<std::string> APIKey();
    static std::optional<std::string> email();
    static std::optional<std::string> user();
    static std::optional<std::string> password();
    static std::shared_ptr<const OBNToken> token();
    static int32_t auth();
    static std::optional<std::string> authHeader();
    static std::optional<std::string> tokenHeader();
    // The kind of the stored credentials (kAuthUserPassword or kAuthAPIKey, else kAuthNone).
    // It outlives the switch to mode 3, so renewals keep using the right token address.
    static int32_t credentialKind();

    static bool isValidEmail(const std::optional<std::string>& text);
    // The text given, or the stored key when none is given, is present and not empty.
    static bool isValidAPIKey(const std::optional<std::string>& key = std::nullopt);
    static bool isValidPassword();
    static bool isValidUserPassword();
    static bool isValidEmailApiKey();
    static bool isConfigured();

    // Ignored when missing or empty.
    static void setDashboardURL(const std::optional<std::string>& url);
    static std::string dashboardURL();

    // The device identifier in decimal digits, computed once per process.
    static std::string deviceID();
    static std::string deviceModelName();
    static std::string SDKVersion();
    // The JSON text of a token's payload, or nothing when the token has no payload part.
    static std::optional<std::string> parse(const std::string& token);

    // Called after credentials were taken; by default it creates the shared location manager, so
    // the location service exists once the kit is configured.
    static void setCredentialsTakenHook(std::function<void()> hook);
};
