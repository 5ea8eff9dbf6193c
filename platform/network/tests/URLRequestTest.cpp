#include <gtest/gtest.h>

#include "platform/network/URL.h"
#include "platform/network/URLError.h"
#include "platform/network/URLRequest.h"

namespace platform {
namespace {

TEST(URLTest, AcceptsAbsoluteAddressesAndKeepsTheirText) {
    for (const std::string text : {"https://api.example.test/api/v1/airports/LEMD?building_bounds=true&lang=es,en",
                                   "http://127.0.0.1:8080/", "https://host.test/a/b/plan.png"}) {
        auto url = URL::fromString(text);
        ASSERT_TRUE(url) << text;
        EXPECT_EQ(url->absoluteString(), text);
    }
    EXPECT_EQ(URL::fromString("https://host.test/a/b/plan.png")->lastPathComponent(), "plan.png");
    EXPECT_EQ(URL::fromString("https://host.test/a/")->lastPathComponent(), "");
}

TEST(URLTest, RefusesTextThatIsNoAbsoluteAddress) {
    for (const std::string text : {"", "LEMD", "/v1/airports", "https://host.test/v1/airports/LE MD", "http://"}) {
        EXPECT_FALSE(URL::fromString(text)) << text;
    }
}

TEST(URLRequestTest, HeaderNamesIgnoreCaseAndDescriptionHidesAuthorization) {
    URLRequest request(*URL::fromString("https://host.test/x"));
    request.setValue("Bearer abc", "authorization");
    request.setValue("Bearer xyz", "Authorization");
    request.setValue("application/json", "Accept");
    EXPECT_EQ(request.value("AUTHORIZATION"), "Bearer xyz");
    EXPECT_EQ(request.headerFields.fields().size(), 2u);
    EXPECT_EQ(request.timeoutInterval, 60.0);

    const std::string text = request.description();
    EXPECT_EQ(text.find("xyz"), std::string::npos);
    EXPECT_NE(text.find("authorization: <redacted>"), std::string::npos);
    EXPECT_NE(text.find("Accept: application/json"), std::string::npos);
}

TEST(URLTest, RedactedTextHidesUserInformationOnly) {
    struct Case {
        std::string text, redacted;
    };
    const std::vector<Case> cases{
        {"http://user:s3cret@cloud.test/api/v1", "http://<redacted>@cloud.test/api/v1"},
        {"https://s3cret@cloud.test:8443", "https://<redacted>@cloud.test:8443"},
        {"http://user:pa@ss:s3cret@127.0.0.1:80/x?y=1", "http://<redacted>@127.0.0.1:80/x?y=1"},
        {"http://:s3cret@cloud.test/", "http://<redacted>@cloud.test/"},
        {"https://cloud.test/search?mail=me@cloud.test#a@b", "https://cloud.test/search?mail=me@cloud.test#a@b"},
        {"https://cloud.test", "https://cloud.test"},
        {"not an address", "not an address"},
    };
    for (const auto& c : cases) EXPECT_EQ(redactedURLText(c.text), c.redacted) << c.text;
    EXPECT_EQ(URL::fromString("http://user:s3cret@cloud.test/x")->redactedString(), "http://<redacted>@cloud.test/x");
}

TEST(URLRequestTest, DescriptionAndErrorsNeverShowAPasswordInTheAddress) {
    URLRequest request(*URL::fromString("http://user:s3cret@cloud.test/api/v1/buildings"));
    EXPECT_EQ(request.description(), "GET http://<redacted>@cloud.test/api/v1/buildings {}");
    const Error error = makeURLError(URLErrorCode::timedOut, request.url.absoluteString());
    EXPECT_EQ(error.userInfo.at(kURLErrorFailingURLStringKey), Value("http://<redacted>@cloud.test/api/v1/buildings"));
}

}  // namespace
}  // namespace platform
