// Credentials, token payloads, digests, device identity, settings, diagnosis and the debug hook.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "DebugTool/OBNConsole.h"
#include "DebugTool/OBNDebugTool.h"
#include "Model/OBNLocation.h"
#include "NetworkRest/OBNCredentials.h"
#include "NetworkRest/OBNDeviceIdentity.h"
#include "NetworkRest/OBNDiagnosisServices.h"
#include "NetworkRest/OBNDigest.h"
#include "NetworkRest/OBNKitSettings.h"
#include "NetworkRest/OBNServices.h"
#include "NetworkRest/WKRTask.h"
#include "platform/foundation/Uuid.h"

namespace {

const std::string kKey = "0a1b2c3d4e5f60718293a4b5c6d7e8f90a1b2c3d4e5f60718293a4b5c6d7e8f9";
const std::string kEmail = "ops@example.test";

// The credentials live in static state of `OBNServices`, shared by the whole process, so it is
// cleared on both sides of each test to keep one test's key or token from configuring the next.
class CredentialsTest : public ::testing::Test {
protected:
    void SetUp() override { OBNServices::clearAllData(); }
    void TearDown() override { OBNServices::clearAllData(); }
};

// Acceptance has to show consistently in four places: the return value, the authentication mode,
// `isConfigured` and the presence of a header. A refused pair must leave all of them as if nothing
// had been given.
TEST_F(CredentialsTest, ApiKeyWithEmailIsTakenOnlyWhenBothAreValid) {
    struct Case {
        const char* name;
        std::optional<std::string> key;
        std::optional<std::string> email;
        bool accepted;
    };
    // The last case holds a valid address after other text, so the pattern has to match the whole
    // string and not just find an address in it.
    const Case cases[] = {
        {"valid pair", kKey, kEmail, true},
        {"domain without dot", kKey, std::string("ops@example"), false},
        {"top-level part of one letter", kKey, std::string("ops@example.t"), false},
        {"empty key", std::string(""), kEmail, false},
        {"no key", std::nullopt, kEmail, false},
        {"no e-mail", kKey, std::nullopt, false},
        {"e-mail with text around", kKey, std::string("x ops@example.test"), false},
    };
    for (const Case& c : cases) {
        // Without clearing, the pair accepted in the first case would keep the kit configured and
        // make the refused cases fail.
        OBNServices::clearAllData();
        EXPECT_EQ(OBNServices::provideAPIKey(c.key, c.email), c.accepted) << c.name;
        EXPECT_EQ(OBNServices::auth(), c.accepted ? OBNServices::kAuthAPIKey : OBNServices::kAuthNone) << c.name;
        EXPECT_EQ(OBNServices::isConfigured(), c.accepted) << c.name;
        EXPECT_EQ(OBNServices::authHeader().has_value(), c.accepted) << c.name;
    }
}

// A refused call must not touch what is stored: after both overloads get no key, the earlier key
// and its header are still the ones returned.
TEST_F(CredentialsTest, MissingKeyIsRefusedEvenWithAStoredKey) {
    ASSERT_TRUE(OBNServices::provideAPIKey(kKey, kEmail));
    auto header = OBNServices::authHeader();
    EXPECT_FALSE(OBNServices::provideAPIKey(std::nullopt, kEmail));
    EXPECT_FALSE(OBNServices::provideAPIKey(std::nullopt));
    EXPECT_EQ(OBNServices::APIKey(), kKey);
    EXPECT_EQ(OBNServices::authHeader(), header);
}

// The header is "Basic " followed by the Base64 of user, colon and password. ISO 8859-1 is used
// when the text fits it; the euro sign does not, so its three UTF-8 bytes stay and the five bytes
// in all end in one padding sign.
TEST_F(CredentialsTest, BasicHeaderEncodesUserAndPasswordInLatin1) {
    // base64("ops@example.test:secret")
    EXPECT_EQ(OBNCredentials::basicAuthenticationWithUser("ops@example.test", "secret"),
              "Basic b3BzQGV4YW1wbGUudGVzdDpzZWNyZXQ=");
    // "ü" is one byte (0xFC) in ISO 8859-1: base64 of "\xFC:x" is "/Dp4".
    EXPECT_EQ(OBNCredentials::basicAuthenticationWithUser("\xC3\xBC", "x"), "Basic /Dp4");
    // Outside ISO 8859-1 the UTF-8 bytes are kept: "€:x".
    EXPECT_EQ(OBNCredentials::basicAuthenticationWithUser("\xE2\x82\xAC", "x"), "Basic 4oKsOng=");
}

TEST_F(CredentialsTest, UserAndPasswordNeedAnEmailUser) {
    // "operator" is refused because the user has to be an e-mail address, and the next call
    // because a missing password, unlike an empty one, is not accepted.
    EXPECT_FALSE(OBNServices::provideUser(std::string("operator"), std::string("pw")));
    EXPECT_FALSE(OBNServices::provideUser(kEmail, std::nullopt));
    EXPECT_TRUE(OBNServices::provideUser(kEmail, std::string("")));  // an empty password is taken...
    EXPECT_FALSE(OBNServices::isConfigured());                       // ...but does not configure the kit
    EXPECT_TRUE(OBNServices::provideUser(kEmail, std::string("pw")));
    EXPECT_EQ(OBNServices::auth(), OBNServices::kAuthUserPassword);
    EXPECT_EQ(OBNServices::credentialKind(), OBNServices::kAuthUserPassword);
    EXPECT_TRUE(OBNServices::isConfigured());
}

// The active mode and the kind of stored credential are separate: a token moves `auth` to token
// mode while `credentialKind` still names the API key beneath it.
TEST_F(CredentialsTest, TokenSwitchesModeAndIsDroppedWithoutLosingTheBearerText) {
    ASSERT_TRUE(OBNServices::provideAPIKey(kKey, kEmail));
    auto token = std::make_shared<OBNToken>();
    token->strToken = "aaa.bbb.ccc";
    EXPECT_TRUE(OBNServices::provideToken(token));
    EXPECT_EQ(OBNServices::auth(), OBNServices::kAuthToken);
    EXPECT_EQ(OBNServices::tokenHeader(), "Bearer aaa.bbb.ccc");
    EXPECT_EQ(OBNServices::credentialKind(), OBNServices::kAuthAPIKey);

    // A null token is the way to drop the current one. The call returns false, yet it changes
    // state: the mode falls to none and the token is gone, while the last bearer text and the API
    // key remain, so the kit still counts as configured.
    EXPECT_FALSE(OBNServices::provideToken(nullptr));
    EXPECT_EQ(OBNServices::auth(), OBNServices::kAuthNone);
    EXPECT_EQ(OBNServices::token(), nullptr);
    EXPECT_EQ(OBNServices::tokenHeader(), "Bearer aaa.bbb.ccc");
    EXPECT_TRUE(OBNServices::isConfigured());

    // Full clearing is what finally removes the bearer text, together with the stored key.
    OBNServices::clearAllData();
    EXPECT_FALSE(OBNServices::isConfigured());
    EXPECT_FALSE(OBNServices::authHeader().has_value());
    EXPECT_FALSE(OBNServices::tokenHeader().has_value());
}

// The payload is the part between the dots. The URL-safe signs stand for the last two values of
// the alphabet: "P_-_" has the values 15, 63, 62 and 63, which pack into the bytes 3F FF BF.
TEST_F(CredentialsTest, TokenPayloadIsDecodedFromBase64Url) {
    // {"a":1} is "eyJhIjoxfQ" (10 characters, padded to 12 before decoding).
    EXPECT_EQ(OBNServices::parse("h.eyJhIjoxfQ.s"), "{\"a\":1}");
    // {"ab":1} is "eyJhYiI6MX0=": eight characters without padding need none.
    EXPECT_EQ(OBNServices::parse("h.eyJhYiI6MX0.s"), "{\"ab\":1}");
    // URL-safe characters and characters outside the alphabet.
    EXPECT_EQ(OBNServices::parse("h.P_-_.s"), "?\xFF\xBF");
    // The star is skipped and the result equals that of the first case, so foreign characters do
    // not make the payload unreadable.
    EXPECT_EQ(OBNServices::parse("h.eyJh*IjoxfQ.s"), "{\"a\":1}");
    // Without a dot there is no payload part, and the answer is empty, not an empty string.
    EXPECT_EQ(OBNServices::parse("no-payload"), std::nullopt);
}

TEST_F(CredentialsTest, BaseAddressIgnoresEmptyValues) {
    OBNServices::setDashboardURL(std::string("https://cloud.example.test"));
    // Neither an empty string nor a missing value resets the address, so a caller cannot blank it
    // by passing on an unset setting.
    OBNServices::setDashboardURL(std::string(""));
    OBNServices::setDashboardURL(std::nullopt);
    EXPECT_EQ(OBNServices::dashboardURL(), "https://cloud.example.test");
}

// The two overloads differ in letter case: text gives upper-case hex and raw bytes give
// lower-case, so digests from the two cannot be compared directly.
TEST(Digest, Md5FormsAndCutAtNul) {
    EXPECT_EQ(OBNMD5(std::string("")), "D41D8CD98F00B204E9800998ECF8427E");
    EXPECT_EQ(OBNMD5(std::string("abc")), "900150983CD24FB0D6963F7D28E17F72");
    // The explicit length 7 puts the zero byte and "def" into the string; the digest still equals
    // that of "abc" because the text overload stops at the zero byte.
    EXPECT_EQ(OBNMD5(std::string("abc\0def", 7)), "900150983CD24FB0D6963F7D28E17F72");
    EXPECT_EQ(OBNMD5(std::vector<std::uint8_t>{'a', 'b', 'c'}), "900150983cd24fb0d6963f7d28e17f72");
}

TEST(DeviceIdentity, CodedIdentifierFollowsTheVendorBytes) {
    // 16 zero bytes: Base64 "AAAAAAAAAAAAAAAAAAAAAA" -> hex "41" x 22 -> first 11 digits.
    EXPECT_EQ(OBNDeviceIdentity::codedIdentifierFromVendorIdentifier({}), 0x41414141414ULL);
    auto vendor = platform::uuidBytes("E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
    ASSERT_TRUE(vendor);
    // The first and last bytes follow the written order of the UUID, with no group swapped. The
    // identifier depends on this, since it is cut from the start of the encoded bytes.
    EXPECT_EQ((*vendor)[0], 0xE6);
    EXPECT_EQ((*vendor)[15], 0x5F);
    // Base64 of the bytes starts "5iHh+MNs": hex "35 69 48 68 2b 4d" -> "35694868 2b4" (11 digits).
    EXPECT_EQ(OBNDeviceIdentity::codedIdentifierFromVendorIdentifier(*vendor), 0x356948682b4ULL);
    EXPECT_FALSE(platform::uuidBytes("not a uuid"));
    EXPECT_EQ(OBNServices::deviceID(), OBNServices::deviceID());
    // The device ID is the coded identifier in decimal. Eleven hex digits make at most 44 bits, so
    // the value fits a 64-bit integer.
    EXPECT_EQ(OBNServices::deviceID(), std::to_string(OBNDeviceIdentity::codedIdentifier()));
}

TEST(DeviceIdentity, ModelNames) {
    EXPECT_EQ(OBNDeviceIdentity::modelNameForIdentifier("iPhone10,3"), "iPhone X");
    EXPECT_EQ(OBNDeviceIdentity::modelNameForIdentifier("x86_64"), "Simulator");
    // A model that is not in the table comes back unchanged, so callers get a usable name for
    // unknown hardware too.
    EXPECT_EQ(OBNDeviceIdentity::modelNameForIdentifier("Pixel9,1"), "Pixel9,1");
    EXPECT_EQ(OBNServices::SDKVersion().front(), 'v');
}

// The key is set in both places and the environment wins, while the address and e-mail, set only
// in the file, come from the file.
TEST(KitSettings, FileThenEnvironment) {
    const auto path = std::filesystem::temp_directory_path() / "kit-settings-test.conf";
    // The stream is a temporary, closed at the end of this statement, so the content is on disk
    // before `load` reads it. The text also covers a comment line and entries with and without
    // spaces around the equals sign.
    std::ofstream(path) << "# kit\ncloud_base_url = https://file.example.test\napi_key = file-key\nemail=a@b.cd\n";
    ::setenv("PALVEXA_KIT_CONFIG", path.c_str(), 1);
    ::setenv("PALVEXA_KIT_API_KEY", "env-key", 1);
    OBNKitSettings settings = OBNKitSettings::load();
    ::unsetenv("PALVEXA_KIT_CONFIG");
    ::unsetenv("PALVEXA_KIT_API_KEY");
    std::filesystem::remove(path);
    EXPECT_EQ(settings.cloudBaseURL, "https://file.example.test");
    EXPECT_EQ(settings.apiKey, "env-key");
    EXPECT_EQ(settings.email, "a@b.cd");
    // With both variables unset again, a fresh load falls back to the built-in address, so nothing
    // is remembered from the earlier load.
    EXPECT_EQ(OBNKitSettings::load().cloudBaseURL, OBNKitSettings::kDefaultCloudBaseURL);
}

TEST(Diagnosis, EverySwitchIsOffByDefault) {
    // This is the shared instance, so a test that turned a switch on in the same process and left
    // it on would make these checks fail.
    auto& diagnosis = OBNDiagnosisServices::sharedManager();
    EXPECT_FALSE(diagnosis.isDiagnosisMode());
    EXPECT_FALSE(diagnosis.isExplicitLocationAvailable());
    EXPECT_FALSE(diagnosis.isStoreInternalDataAvailable());
    EXPECT_FALSE(diagnosis.isComputeLocationServerAvailable());
    EXPECT_FALSE(diagnosis.hostPortDictionary().has_value());
}

TEST(DebugTool, EventNamesAndSilentLowLevelLogs) {
    // Number 2 lies between two known types and still has no name; it gets the same text as
    // numbers out of range, including negative ones.
    const std::pair<int, const char*> names[] = {{0, "Timed loc event"}, {1, "fetch_info"}, {2, "unknown"}, {3, "App"},
                                                 {4, "unknown"},         {-1, "unknown"}};
    for (const auto& [type, name] : names) EXPECT_EQ(OBNDebugTool::getEventTypeString(type), name);

    std::vector<std::string> lines;
    // The sink writes into a local vector, so it has to be removed before the test returns.
    OBNConsole::setSink([&lines](const std::string& line) { lines.push_back(line); });
    OBNDebugTool::logWKRTaskInfo(WKRTask("projects", {}, nullptr, nullptr));
    OBNDebugTool::logLocationInfo(OBNLocation());
    OBNDebugTool::registerTimedEvent("ignored", 1);
    EXPECT_TRUE(lines.empty());
    // This line is printed while low-level logging is still off, so the switch silences the
    // low-level calls above but not this one.
    OBNDebugTool::logToConsoleAndToTimedEventsInfo("hello");
    OBNDebugTool::setShouldLogLowLevel(true);
    OBNDebugTool::logWKRTaskInfo(WKRTask("projects", {}, nullptr, nullptr));
    // The switch is static and would otherwise stay on for later tests in the process.
    OBNDebugTool::setShouldLogLowLevel(false);
    OBNConsole::setSink(nullptr);
    EXPECT_EQ(lines, (std::vector<std::string>{"Orbena >> hello",
                                               " ORBENA SDK->>> QUEING ACCESS TO NETWORK. Endpoint ->projects"}));
}

}  // namespace
