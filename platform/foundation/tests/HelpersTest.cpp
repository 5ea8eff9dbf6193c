/*
 * Checks the small value helpers: digests and Base64, dates, number reading and writing, and UUID
 * text. Many of the tests pair fixed inputs with exact results and then run malformed ones that
 * must be refused. Two tests change state shared by the whole process, the device time zone and
 * the C locale, and reset it at their end so that later tests do not inherit it.
 */
#include <set>

#include <gtest/gtest.h>

#include "platform/foundation/Crypto.h"
#include "platform/foundation/Dates.h"
#include "platform/foundation/Numbers.h"
#include "platform/foundation/RegularExpression.h"
#include "platform/foundation/Uuid.h"

namespace platform {
namespace {

using crypto::Bytes;

TEST(FoundationCrypto, DigestsMatchKnownVectors) {
    EXPECT_EQ(crypto::md5HexLower(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(crypto::md5HexUpper("user@example.com"), "B58996C504C5638798EB6B511E6F49AF");
    // RFC 4231, test case 2.
    EXPECT_EQ(
        crypto::hexLower(crypto::hmacSha512(crypto::bytesOf("Jefe"), crypto::bytesOf("what do ya want for nothing?"))),
        "164b7a7bfcf819e2e395fbe73b56e0a387bd64222e831fd610270cd7ea250554"
        "9758bf75c05a994a6d034f65f8f0e6fdcaeab1a34d4a6b4b636e070a38bce737");
}

TEST(FoundationCrypto, Base64RoundTripsAndRejectsMalformedText) {
    struct Case {
        std::string plain, standard, url;
    };
    // The last row covers both characters that differ between the alphabets: bytes FB FF split
    // into the six-bit values 62, 63 and 60, written "+/8" in the standard form and "-_8" in the
    // URL form, which also drops the padding.
    for (const auto& [plain, standard, url] :
         std::vector<Case>{{"", "", ""},
                           {"f", "Zg==", "Zg"},
                           {"fo", "Zm8=", "Zm8"},
                           {"foo", "Zm9v", "Zm9v"},
                           {"user:pässword", "dXNlcjpww6Rzc3dvcmQ=", "dXNlcjpww6Rzc3dvcmQ"},
                           {"\xfb\xff", "+/8=", "-_8"}}) {
        const Bytes bytes(plain.begin(), plain.end());
        EXPECT_EQ(crypto::base64Encode(plain), standard);
        EXPECT_EQ(crypto::base64Decode(standard), bytes) << standard;
        EXPECT_EQ(crypto::base64UrlEncode(bytes), url);
        EXPECT_EQ(crypto::base64UrlDecode(url), bytes) << url;
        EXPECT_EQ(crypto::base64UrlDecode(standard), bytes) << "lenient reader takes the standard form too";
    }
    // In turn: padding one short, too much padding, a character outside the alphabet, data after
    // padding, and a space.
    for (const char* bad : {"Zg=", "Z===", "Zm9v!", "Zg=a", "Zm 9v"}) EXPECT_FALSE(crypto::base64Decode(bad)) << bad;
    // A single character carries six bits, too few for one byte, so it fails even where padding is
    // optional.
    EXPECT_FALSE(crypto::base64UrlDecode("Z"));
    EXPECT_FALSE(crypto::base64UrlDecode("Zm9v*"));
}

TEST(FoundationDates, Iso8601WritesUtcAndReadsOffsets) {
    // The fraction is cut off, not rounded: 30.9 seconds are written as 30.
    EXPECT_EQ(dates::iso8601String(1709633730.9), "2024-03-05T10:15:30Z");
    EXPECT_EQ(dates::parseIso8601("2024-03-05T10:15:30Z"), 1709633730.0);
    EXPECT_EQ(dates::parseIso8601("2024-03-05T11:15:30+01:00"), 1709633730.0);
    for (const char* bad :
         {"", "2024-03-05", "2024-03-05T10:15:30", "2024-13-05T10:15:30Z", "2024-03-05T10:15:30Zjunk"}) {
        EXPECT_FALSE(dates::parseIso8601(bad).has_value()) << bad;
    }
}

TEST(FoundationDates, FixedPatternsInUtcAndTheDeviceZone) {
    const double instant = 1614877509.0;  // 2021-03-04 17:05:09 UTC
    EXPECT_EQ(dates::DateFormatter("yyyy-MM-dd-HH-mm-ss", dates::kUtc).format(instant), "2021-03-04-17-05-09");
    // Madrid is one hour ahead of UTC on this date, so 17:05:09 becomes 18:05:09. The formatter
    // below names no zone and so follows the device's, which is set before it is built.
    dates::setDeviceTimeZone("Europe/Madrid");
    const dates::DateFormatter local("yyyyMMdd-HHmmss");
    EXPECT_EQ(local.format(instant), "20210304-180509");
    EXPECT_EQ(local.parse("20210304-180509"), instant);
    EXPECT_FALSE(local.parse("20210304-1805").has_value());
    dates::setDeviceTimeZone("");
    // An unknown zone throws instead of quietly falling back to another one.
    EXPECT_THROW(dates::DateFormatter("yyyy", "Nowhere/Atlantis"), std::invalid_argument);
}

TEST(FoundationNumbers, StrictAndLenientReadingIgnoreTheLocale) {
    std::setlocale(LC_ALL, "de_DE.UTF-8");  // a comma locale must not change anything (when installed)
    EXPECT_EQ(numbers::parseDouble("12.5"), 12.5);
    EXPECT_EQ(numbers::parseDouble("-1e3"), -1000.0);
    EXPECT_EQ(numbers::parseInteger("+42"), 42);
    for (const char* bad : {"", "12,5", " 12", "12 ", "1.2.3", "abc", "inf", "nan", "+-5", "+"}) {
        EXPECT_FALSE(numbers::isNumber(bad)) << bad;
        EXPECT_FALSE(numbers::isInteger(bad)) << bad;
    }
    EXPECT_FALSE(numbers::isInteger("12.0"));
    // Too large for 64 bits: the strict reader refuses it, while integerValue below stops at
    // INT64_MAX.
    EXPECT_FALSE(numbers::isInteger("99999999999999999999"));
    // The lenient readers skip leading spaces, stop at the first character that does not fit, and
    // give 0 when no number was found.
    EXPECT_EQ(numbers::integerValue("  -17abc"), -17);
    EXPECT_EQ(numbers::integerValue("abc"), 0);
    EXPECT_EQ(numbers::integerValue("99999999999999999999"), INT64_MAX);
    EXPECT_EQ(numbers::doubleValue(" 3.25m"), 3.25);
    EXPECT_EQ(numbers::doubleValue("+-5"), 0.0);
    EXPECT_EQ(numbers::doubleValue(" +5"), 5.0);
    EXPECT_EQ(numbers::format(3.0), "3");
    EXPECT_EQ(numbers::format(0.1), "0.1");
    std::setlocale(LC_ALL, "C");
}

TEST(FoundationUuid, RandomUuidsAreUpperCaseVersion4AndDistinct) {
    // The fixed 4 is the version digit, and 8, 9, A or B carries the variant bits. The closing \z,
    // unlike \Z, does not tolerate a trailing newline.
    const RegularExpression shape("\\A[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}\\z");
    std::set<std::string> seen;
    for (int i = 0; i < 100; ++i) {
        const auto uuid = randomUuidString();
        EXPECT_TRUE(shape.hasMatch(uuid)) << uuid;
        seen.insert(uuid);
    }
    // The set drops duplicates, so a size of 100 means no value came twice.
    EXPECT_EQ(seen.size(), 100u);
}

TEST(FoundationUuid, TextReadsBackAsItsSixteenBytes) {
    // The mixed case is deliberate: digits of either case are read.
    const auto bytes = uuidBytes("f7826da6-4fa2-4e98-8024-BC5B71E0893E");
    ASSERT_TRUE(bytes.has_value());
    EXPECT_EQ((*bytes)[0], 0xF7);
    EXPECT_EQ((*bytes)[15], 0x3E);
    for (const char* bad : {"", "F7826DA6-4FA2-4E98-8024-BC5B71E0893", "F7826DA6x4FA2-4E98-8024-BC5B71E0893E",
                            "G7826DA6-4FA2-4E98-8024-BC5B71E0893E"}) {
        EXPECT_FALSE(uuidBytes(bad).has_value()) << bad;
    }
}

}  // namespace
}  // namespace platform
