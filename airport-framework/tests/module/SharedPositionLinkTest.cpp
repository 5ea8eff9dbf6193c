// Which shared-position links the module accepts.
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "Common/ReadApiSettings.h"
#include "Common/SharedLinkSettings.h"
#include "Module/SharedPositionLink.h"

namespace palvexa {
namespace {

constexpr const char* kOwnApp = "com.operator.airport";
constexpr const char* kOtherApp = "com.partner.travel";
constexpr const char* kPosition = "lon=1.5&lat=2.5&bid=2&lid=5&tsd=1700000000";

class SharedLinks : public ::testing::Test {
protected:
    SharedLinks() : savedApi_(ReadApiSettings::current()), savedLinks_(SharedLinkSettings::current()) {
        auto api = savedApi_;
        api.productionApps = {kOwnApp};
        ReadApiSettings::use(api);
        SharedLinkSettings links;
        links.allowedHosts = {"share.example.test"};
        SharedLinkSettings::use(links);
    }
    ~SharedLinks() override {
        ReadApiSettings::use(savedApi_);
        SharedLinkSettings::use(savedLinks_);
    }

private:
    ReadApiSettings savedApi_;
    SharedLinkSettings savedLinks_;
};

TEST_F(SharedLinks, AcceptedOnlyOverHttpsFromAnAllowedHostWithTheAppsOwnEnding) {
    struct Case {
        std::string address;
        std::string app;
        std::optional<std::string> icao;  // nothing: refused
    };
    const std::string query = std::string("?icao=abcd&") + kPosition;
    const Case cases[] = {
        {"https://share.example.test/share/position" + query, kOtherApp, "ABCD"},
        {"https://SHARE.example.test/position" + query, kOtherApp, "ABCD"},
        {"https://share.example.test/share/sharedLocation" + query, kOwnApp, "ABCD"},
        {"https://share.example.test/share/sharedLocation" + query, kOtherApp, std::nullopt},
        {"https://share.example.test/share/position" + query, kOwnApp, std::nullopt},
        {"https://share.example.test/share/myposition" + query, kOtherApp, std::nullopt},
        {"https://share.example.test/share/position/" + query, kOtherApp, "ABCD"},
        {"https://share.example.test/share/Position" + query, kOtherApp, std::nullopt},
        {"http://share.example.test/share/position" + query, kOtherApp, std::nullopt},
        {"https://share.example.test.evil.test/position" + query, kOtherApp, std::nullopt},
        {"https://evil.test/position" + query, kOtherApp, std::nullopt},
        {"https://share.example.test/position", kOtherApp, std::nullopt},
        {"https://evil.test\\@share.example.test/position" + query, kOtherApp, std::nullopt},
        {"https://evil.test@share.example.test/position" + query, kOtherApp, std::nullopt},
        {"https://user:secret@share.example.test/position" + query, kOtherApp, std::nullopt},
        {"https://share.example.test\\position" + query, kOtherApp, std::nullopt},
        {"https://share.example.test/share/position" + query + "&by=me@home", kOtherApp, "ABCD"},
        {"not an address", kOtherApp, std::nullopt},
    };
    for (const auto& c : cases) {
        const auto link = SharedPositionLink::read(c.address, c.app);
        ASSERT_EQ(link.has_value(), c.icao.has_value()) << c.address << " from " << c.app;
        if (link) {
            EXPECT_EQ(link->icao, *c.icao) << c.address;
        }
    }
}

TEST_F(SharedLinks, AirportCodeAndCoordinatesMustBeSound) {
    struct Case {
        std::string query;
        std::optional<std::string> icao;
    };
    const Case cases[] = {
        {"icao=lemd&lon=-3.56&lat=40.49&bid=1", "LEMD"},
        {"icao=ab1&lon=180&lat=-90", "AB1"},
        {"lon=1&lat=2&icao=abcd&icao=zz", std::nullopt},
        {"icao=abcd&lon=1&lat=2&lat=95", std::nullopt},
        {"icao=abcd&lon=1&lon=1&lat=2", std::nullopt},
        {"icao=abcd&lon=1&lat=2&bid=1&bid=2", std::nullopt},
        {"icao=abcd&lon=1&lat=2&path=a%40b", "ABCD"},
        {"ICAO=abcd&lon=1&lat=2", std::nullopt},
        {"icao&lon=1&lat=2", std::nullopt},
        {"icao=ab&lon=1&lat=2", std::nullopt},
        {"icao=abcde&lon=1&lat=2", std::nullopt},
        {"icao=ab%2Fc&lon=1&lat=2", std::nullopt},
        {"icao=abcd&lon=nan&lat=2", std::nullopt},
        {"icao=abcd&lon=inf&lat=2", std::nullopt},
        {"icao=abcd&lon=180.5&lat=2", std::nullopt},
        {"icao=abcd&lon=1&lat=90.01", std::nullopt},
        {"icao=abcd&lon=1&lat=2x", std::nullopt},
        {"icao=abcd&lat=2", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto link = SharedPositionLink::read("https://share.example.test/position?" + c.query, kOtherApp);
        ASSERT_EQ(link.has_value(), c.icao.has_value()) << c.query;
        if (link) {
            EXPECT_EQ(link->icao, *c.icao) << c.query;
        }
    }
}

TEST(SharedLinkSettingsTest, HostsComeFromTheEnvironmentWhenSet) {
    EXPECT_EQ(SharedLinkSettings().allowedHosts, std::vector<std::string>{"share.palvexa.invalid"});
    ::setenv("PALVEXA_SHARED_LINK_HOSTS", " a.example.test, ,b.example.test ", 1);
    const auto settings = SharedLinkSettings::load();
    ::unsetenv("PALVEXA_SHARED_LINK_HOSTS");
    EXPECT_EQ(settings.allowedHosts, (std::vector<std::string>{"a.example.test", "b.example.test"}));
}

}  // namespace
}  // namespace palvexa
