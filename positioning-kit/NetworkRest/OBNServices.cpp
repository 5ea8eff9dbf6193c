/*
 * Holds the credentials, authentication mode, header texts and token in one record behind one
 * mutex. The provide methods check their input before locking, then write the related fields
 * together, so a reader doesn't meet half a change within one value. Taking a full pair of
 * credentials also runs a hook, after the lock is released. The validity checks are built on the
 * locked readers, so they must not be called while the mutex is held.
 */
#include "NetworkRest/OBNServices.h"

#include <mutex>

#include "Location/OBNLocationManager.h"
#include "NetworkRest/OBNCredentials.h"
#include "NetworkRest/OBNDeviceIdentity.h"
#include "NetworkRest/OBNDigest.h"
#include "NetworkRest/OBNKitSettings.h"
#include "platform/foundation/RegularExpression.h"

namespace {

struct CredentialState {
    // auth says which header the next call needs and moves to the token mode once a token is
    // stored; credentialKind remembers which pair built the Basic header.
    int32_t auth = OBNServices::kAuthNone;
    int32_t credentialKind = OBNServices::kAuthNone;
    std::optional<std::string> apiKey, email, user, password, authHeader, tokenHeader;
    std::shared_ptr<const OBNToken> token;
    // Stays empty until it is set or first read, when the kit settings supply it.
    std::optional<std::string> dashboardURL;
    // Configuring the kit creates its location manager.
    std::function<void()> credentialsTakenHook = [] { OBNLocationManager::sharedInstance(); };
};

// A function-local static is built on first use, so other static initializers may call in here.
// The mutex is not recursive: locking it twice on one thread is undefined.
std::mutex& stateMutex() {
    static std::mutex mutex;
    return mutex;
}

// The reference is to the shared record itself, so callers must hold stateMutex for as long as
// they use it.
CredentialState& state() {
    static CredentialState credentials;
    return credentials;
}

bool nonEmpty(const std::optional<std::string>& text) { return text && !text->empty(); }

// Both kinds of credential end alike: the Basic header of the pair, and their mode and kind.
void useBasicCredentials(CredentialState& s, int32_t kind, const std::string& name, const std::string& secret) {
    // Runs under the caller's lock, so header, mode and kind change together.
    s.authHeader = OBNCredentials::basicAuthenticationWithUser(name, secret);
    s.auth = kind;
    s.credentialKind = kind;
}

void afterCredentialsTaken() {
    std::function<void()> hook;
    {
        std::lock_guard lock(stateMutex());
        // The hook is copied and then called without the lock, because it may read these settings,
        // which would lock the same mutex again.
        hook = state().credentialsTakenHook;
    }
    if (hook) hook();
}

}  // namespace

// The whole text has to fit the pattern, and the part after the last dot needs 2 to 64 letters, so
// a one-letter ending is refused.
bool OBNServices::isValidEmail(const std::optional<std::string>& text) {
    if (!nonEmpty(text)) return false;
    static const platform::RegularExpression pattern("[A-Z0-9a-z._%+-]+@[A-Za-z0-9.-]+\\.[A-Za-z]{2,64}");
    return pattern.matchesEntirely(*text);
}

bool OBNServices::isValidAPIKey(const std::optional<std::string>& key) {
    if (key) return !key->empty();
    // Reached when no key was passed; a given key, even an empty one, is judged without touching
    // the stored one.
    std::lock_guard lock(stateMutex());
    return nonEmpty(state().apiKey);
}

bool OBNServices::provideAPIKey(const std::optional<std::string>& key, const std::optional<std::string>& email) {
    // The test for a missing key comes first because isValidAPIKey would otherwise judge the
    // stored key and take its lock.
    if (!key || !isValidAPIKey(key) || !isValidEmail(email)) return false;
    {
        std::lock_guard lock(stateMutex());
        CredentialState& s = state();
        s.apiKey = key;
        s.email = email;
        useBasicCredentials(s, kAuthAPIKey, *email, *key);
    }
    afterCredentialsTaken();
    return true;
}

// The user pair is stored beside any API key and email given earlier; the Basic header and the
// kind follow whichever pair came last.
bool OBNServices::provideUser(const std::optional<std::string>& user, const std::optional<std::string>& password) {
    if (!isValidEmail(user) || !password) return false;
    {
        std::lock_guard lock(stateMutex());
        CredentialState& s = state();
        s.user = user;
        s.password = password;
        useBasicCredentials(s, kAuthUserPassword, *user, *password);
    }
    afterCredentialsTaken();
    return true;
}

bool OBNServices::provideAPIKey(const std::optional<std::string>& key) {
    // A missing key is refused here too: "taking" nothing would erase the stored key.
    if (!key || !isValidAPIKey(key)) return false;
    // Key and mode change here; the email, the Basic header and the credential kind stay as they
    // were, and the hook doesn't run.
    std::lock_guard lock(stateMutex());
    state().apiKey = key;
    state().auth = kAuthAPIKey;
    return true;
}

bool OBNServices::provideToken(std::shared_ptr<const OBNToken> token) {
    std::lock_guard lock(stateMutex());
    CredentialState& s = state();
    // The bearer header text is left in place on this path; clearData is what drops it.
    if (!token) {
        s.auth = kAuthNone;
        s.token.reset();
        return false;
    }
    // The header must be built before the next line, which moves the token pointer away.
    s.tokenHeader = "Bearer " + token->strToken;
    s.token = std::move(token);
    s.auth = kAuthToken;
    return true;
}

// Switches the mode alone; no header is built or removed to match it.
void OBNServices::provideAuth(int32_t mode) {
    std::lock_guard lock(stateMutex());
    state().auth = mode;
}

// The Basic header and credentialKind survive, so a new token can still be requested with them.
void OBNServices::clearData() {
    std::lock_guard lock(stateMutex());
    state().auth = kAuthNone;
    state().tokenHeader.reset();
    state().token.reset();
}

// The dashboard address and the hook are not credentials and stay set.
void OBNServices::clearAllData() {
    std::lock_guard lock(stateMutex());
    CredentialState& s = state();
    s.auth = kAuthNone;
    s.credentialKind = kAuthNone;
    s.apiKey.reset();
    s.email.reset();
    s.user.reset();
    s.password.reset();
    s.authHeader.reset();
    s.tokenHeader.reset();
    s.token.reset();
}

// Each reader returns a copy made under the lock, so it stays usable after a later change. Two
// readers called in turn lock separately and may see the state before and after a write.
#define OBN_SERVICES_READER(type, name, member) \
    type OBNServices::name() {                  \
        std::lock_guard lock(stateMutex());     \
        return state().member;                  \
    }
OBN_SERVICES_READER(std::optional<std::string>, APIKey, apiKey)
OBN_SERVICES_READER(std::optional<std::string>, email, email)
OBN_SERVICES_READER(std::optional<std::string>, user, user)
OBN_SERVICES_READER(std::optional<std::string>, password, password)
OBN_SERVICES_READER(std::shared_ptr<const OBNToken>, token, token)
OBN_SERVICES_READER(int32_t, auth, auth)
OBN_SERVICES_READER(std::optional<std::string>, authHeader, authHeader)
OBN_SERVICES_READER(std::optional<std::string>, tokenHeader, tokenHeader)
OBN_SERVICES_READER(int32_t, credentialKind, credentialKind)
#undef OBN_SERVICES_READER

bool OBNServices::isValidPassword() { return nonEmpty(password()); }

bool OBNServices::isValidUserPassword() { return isValidEmail(user()) && isValidPassword(); }

bool OBNServices::isValidEmailApiKey() { return isValidEmail(email()) && isValidAPIKey(APIKey()); }

// Looks at the stored credentials, not at the mode, so it stays true after the switch to the token
// mode.
bool OBNServices::isConfigured() { return isValidUserPassword() || isValidEmailApiKey(); }

void OBNServices::setDashboardURL(const std::optional<std::string>& url) {
    if (!nonEmpty(url)) return;
    std::lock_guard lock(stateMutex());
    state().dashboardURL = url;
}

std::string OBNServices::dashboardURL() {
    std::lock_guard lock(stateMutex());
    // Loaded once and kept, so a later change to the file or environment isn't seen. The mutex is
    // held during the load, which therefore must not call back into this class.
    if (!state().dashboardURL) state().dashboardURL = OBNKitSettings::load().cloudBaseURL;
    return *state().dashboardURL;
}

std::string OBNServices::deviceID() {
    static const std::string identifier = std::to_string(OBNDeviceIdentity::codedIdentifier());
    return identifier;
}

std::string OBNServices::deviceModelName() { return OBNDeviceIdentity::deviceModelName(); }

std::string OBNServices::SDKVersion() { return "v1.4.0"; }

// For "a.b.c" the dots are at 1 and 3, so one character from index 2 is taken: "b". With a single
// dot the rest of the text is the payload. A payload that can't be decoded gives an empty text,
// not a missing one.
std::optional<std::string> OBNServices::parse(const std::string& token) {
    size_t firstDot = token.find('.');
    if (firstDot == std::string::npos) return std::nullopt;
    size_t secondDot = token.find('.', firstDot + 1);
    std::string payload =
        token.substr(firstDot + 1, secondDot == std::string::npos ? std::string::npos : secondDot - firstDot - 1);
    std::string text;
    for (char c : OBNBase64UrlDecodeLenient(payload)) {
        // Tabs and NUL characters are dropped from the decoded text before it is handed on.
        if (c != '\t' && c != '\0') text.push_back(c);
    }
    return text;
}

// An empty function is accepted and turns the step off, since the hook is tested before it is
// called.
void OBNServices::setCredentialsTakenHook(std::function<void()> hook) {
    std::lock_guard lock(stateMutex());
    state().credentialsTakenHook = std::move(hook);
}
