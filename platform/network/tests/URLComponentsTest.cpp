// Addresses taken apart and put together from outside values.
#include <gtest/gtest.h>

#include "platform/network/URLComponents.h"

namespace platform {
namespace {

TEST(URLComponents, OutsideValuesStayOnePieceOfTheAddress) {
    URLComponents components;
    components.host = "api.example.invalid";
    components.pathSegments = {"v1", "airports", "../LE MD?x=1#f"};
    components.queryItems = {{"lang", "es,en"}, {"q", "a&b=c"}, {"flag", std::nullopt}};
    const std::string text = components.string();
    EXPECT_EQ(text, "https://api.example.invalid/v1/airports/..%2FLE%20MD%3Fx%3D1%23f?lang=es%2Cen&q=a%26b%3Dc&flag");

    const auto parsed = URLComponents::fromString(text);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->pathSegments, components.pathSegments);
    EXPECT_EQ(parsed->queryItems, components.queryItems);
    EXPECT_EQ(parsed->queryValue("q"), "a&b=c");
}

TEST(URLComponents, ReadsEveryPiece) {
    const auto parsed = URLComponents::fromString("http://127.0.0.1:8080/api/v2/pois/list?lang=es&empty=");
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->scheme, "http");
    EXPECT_EQ(parsed->host, "127.0.0.1");
    EXPECT_EQ(parsed->port, 8080);
    EXPECT_EQ(parsed->pathSegments, (std::vector<std::string>{"api", "v2", "pois", "list"}));
    EXPECT_EQ(parsed->queryValue("empty"), "");
    EXPECT_EQ(parsed->queryValue("missing"), std::nullopt);
}

TEST(URLComponents, RefusesWhatIsNotAnAbsoluteAddressOrHasBrokenEscapes) {
    for (const char* text : {"", "no scheme", "/relative/path", "https://host/a%2", "https://host/a?x=%zz"}) {
        EXPECT_FALSE(URLComponents::fromString(text)) << text;
    }
}

TEST(URLComponents, PercentEncodingRoundTripsEveryByte) {
    std::string all;
    for (int c = 0; c < 256; ++c) all.push_back(static_cast<char>(c));
    const std::string encoded = percentEncode(all);
    EXPECT_EQ(encoded.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._~%"),
              std::string::npos);
    EXPECT_EQ(percentDecode(encoded), all);
}

}  // namespace
}  // namespace platform
