// The routing configuration as read and written around the control merge, and the time to pass a
// control point of a stored POI.
#include <cmath>

#include <gtest/gtest.h>

#include "FixtureAirports.h"
#include "Model/RouteModel/RouteConfig.h"
#include "Model/_Poi.h"

namespace palvexa {
namespace {

using Json = nlohmann::json;

// Every control carries idpoi "7", the number given to the stored POI in the control point test;
// the merge tests tell controls apart by id alone.
Control controlOf(std::string id, double defaultWait, std::optional<double> last, double expires) {
    Control control;
    control.id = std::move(id);
    control.default_wait_s = defaultWait;
    control.last_wait_s = last;
    control.dateExpire = expires;
    control.idpoi = "7";
    return control;
}

TEST(RouteConfigFile, KeepsItsSixMembersAndAddsOneRulePerChangedWait) {
    // Expiry times are set 10 seconds either side of this fixed moment, so the result doesn't
    // depend on the real clock.
    const double now = 1'800'000'000;
    auto config = RouteConfig::fromData(
        R"({"rules": [{"profiles": ["pmr_1"], "speed": 0}], "zsensitivity": 2, "pathstraightening": "yes",
            "min_turnangle": 25.5, "extra": 1})");
    EXPECT_EQ(config.zsensitivity, 2.0);
    EXPECT_FALSE(config.pathstraightening) << "a member of another type is dropped";
    // With 300 as the open airport's wait, A gets a rule for its last wait of 90 and B none, as
    // its 300 is no change. C's last wait has expired, so its default of 200 counts and differs
    // from 300. D's last wait of -1 still holds but yields no rule, not even for its default of
    // 60.
    config.updateControls({{controlOf("A", 60, 90, now + 10), controlOf("B", 300, 300, now + 10),
                            controlOf("C", 200, 90, now - 10), controlOf("D", 60, -1, now + 10)}},
                          300, now);
    const Json written = Json::parse(config.data());
    // Parsed values are compared, so member order is free, but the order of the rules array
    // counts: the rule read from the text stays first and new ones follow.
    EXPECT_EQ(written, Json::parse(R"({"rules": [{"profiles": ["pmr_1"], "speed": 0},
        {"filters": [{"control_id": "A", "type": "control_link"}], "delay": 90},
        {"filters": [{"control_id": "C", "type": "control_link"}], "delay": 200}],
        "zsensitivity": 2, "min_turnangle": 25.5})"));

    auto bare = RouteConfig::fromData(R"({"rules": []})");
    bare.updateControls({{controlOf("A", 60, 90, now + 10)}}, std::nullopt, now);
    EXPECT_EQ(Json::parse(bare.data()).size(), 1u) << "rules only";
    EXPECT_EQ(Json::parse(bare.data())["rules"].size(), 1u) << "without an open airport every wait is a rule";
}

TEST(RouteConfigFile, RefusesFilesWithoutRules) {
    // In turn: no rules member, a top level that isn't an object, rules that aren't an array, and
    // a rule that isn't an object.
    for (const char* text : {R"({"zsensitivity": 1})", R"([1, 2])", R"({"rules": {}})", R"({"rules": [1]})"})
        EXPECT_THROW(RouteConfig::fromData(text), RouteConfig::ConfigError) << text;
    // Text that isn't JSON at all surfaces as the parser's own exception, not as ConfigError.
    EXPECT_THROW(RouteConfig::fromData("{rules"), Json::parse_error);
}

TEST(ControlPointTime, IsTwiceALastWaitThatStillHolds) {
    testing::StoredAirportsStore store;
    // The expiries below are relative to the store's own clock, not to system time.
    const double now = store.executor.clock().secondsSince1970();
    store.view->performAndWait([&] {
        auto poi = _Poi::insertInto(*store.view);
        poi->idPoi = 7;
        struct Case {
            std::optional<AirportControls> controls;
            std::optional<double> time;
        };
        // Only a last wait that is present and unexpired gives a time: 2 * 300 = 600. The default
        // of 60 never stands in for it.
        const Case cases[] = {
            {AirportControls{{controlOf("A", 60, 300, now + 10)}}, 600},
            {AirportControls{{controlOf("A", 60, 300, now - 10)}}, std::nullopt},
            {AirportControls{{controlOf("A", 60, std::nullopt, now + 10)}}, std::nullopt},
            {AirportControls{}, std::nullopt},
            {std::nullopt, std::nullopt},
        };
        for (const auto& c : cases) EXPECT_EQ(poi->timeToThrough(c.controls), c.time);
    });
}

}  // namespace
}  // namespace palvexa
