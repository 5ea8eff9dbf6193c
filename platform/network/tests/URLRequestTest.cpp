#include <gtest/gtest.h>

#include "platform/network/URL.h"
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

}  // namespace
}  // namespace platform
