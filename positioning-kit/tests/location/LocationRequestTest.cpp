/*
 * Checks the value types that configure positioning, with no manager or clock involved: the
 * location request and its outdoor options, the parameter update made through a builder, and two
 * small rules for outdoor accuracy and a building's GPS field. The request is followed from its
 * defaults through the limits in its setters to validity, copying and comparison. Some setters
 * change other fields, and copying runs a value through its setter again, so the order of calls
 * matters. fullRequest supplies the copy and equality tests with a request far from the defaults,
 * so a field that gets lost shows up.
 */
#include <gtest/gtest.h>

#include "Location/OBNLocationParametersUpdate.h"
#include "Location/OBNLocationRequest.h"
#include "Location/Utils/OBNCustomFieldsReader.h"
#include "Location/Utils/OBNLocationUtils.h"

namespace {

TEST(LocationRequest, StartsWithTheDefaultsOfGlobalMode) {
    OBNLocationRequest request;
    EXPECT_EQ(request.buildingID, "");
    // A fresh request is not valid as a building request but still usable, because it counts as
    // global.
    EXPECT_FALSE(request.isValid());
    EXPECT_TRUE(request.isUsingGlobalLocation());
    EXPECT_EQ(request.interval(), 1000);
    EXPECT_EQ(request.smallestDisplacement(), 0.0f);
    EXPECT_EQ(request.realtimeUpdateInterval(), 1);
    EXPECT_EQ(request.provider, OBNLocationRequest::INPHONE);
    EXPECT_TRUE(request.preloadInfo);
    // One expression covers four flags, so a failure here does not say which of them is on.
    EXPECT_FALSE(request.useDeadReckoning() || request.useGps || request.useBarometer || request.useGlobalLocation);
    EXPECT_TRUE(request.operationQueue == platform::DispatchQueue::main());
    EXPECT_FALSE(request.options.has_value());
    EXPECT_FALSE(request.beaconFilters.has_value());
    ASSERT_TRUE(request.outdoorLocationOptions);
    const OBNOutdoorLocationOptions& outdoor = *request.outdoorLocationOptions;
    EXPECT_EQ(outdoor.buildingDetector, OBNOutdoorLocationOptions::kOBNGPS);
    EXPECT_EQ(outdoor.backgroundAccuracy, 1);
    EXPECT_TRUE(outdoor.enableOutdoorPositions);
    EXPECT_FALSE(outdoor.useGeofencesInBuildingSelector);

    // Whatever provider is asked for, a request starts as INPHONE; no queue means the main queue.
    OBNLocationRequest given(7, OBNLocationRequest::CLOUD, 60, "12", std::nullopt, true, std::nullopt);
    EXPECT_EQ(given.provider, OBNLocationRequest::INPHONE);
    EXPECT_EQ(given.priority, 7);
    EXPECT_EQ(given.realtimeUpdateInterval(), 60);
    // Dead reckoning is accepted because the interval and displacement are still at their
    // defaults; other values would switch it off.
    EXPECT_TRUE(given.useDeadReckoning());
    EXPECT_TRUE(given.operationQueue == platform::DispatchQueue::main());
}

TEST(LocationRequest, SettersEnforceTheirLimits) {
    OBNLocationRequest request("5");
    // Below the minimum of 1000, so the interval stays there. Since 1000 is also the default, dead
    // reckoning can still be turned on next.
    request.setInterval(500);
    EXPECT_EQ(request.interval(), 1000);
    request.setUseDeadReckoning(true);
    // A longer interval and dead reckoning exclude each other, and the interval wins: it is stored
    // and the flag is cleared.
    request.setInterval(1500);
    EXPECT_EQ(request.interval(), 1500);
    EXPECT_FALSE(request.useDeadReckoning());
    request.setUseDeadReckoning(true);  // refused while the interval is not the default
    EXPECT_FALSE(request.useDeadReckoning());

    // Needs a new request, because the first one now has an interval that refuses dead reckoning.
    OBNLocationRequest displaced("5");
    displaced.setSmallestDisplacement(-3);
    EXPECT_EQ(displaced.smallestDisplacement(), 0.0f);
    displaced.setUseDeadReckoning(true);
    // Any displacement accepted here has the same effect as a longer interval: 2.5 is stored and
    // dead reckoning goes off. The negative value before it left 0 in place.
    displaced.setSmallestDisplacement(2.5f);
    EXPECT_EQ(displaced.smallestDisplacement(), 2.5f);
    EXPECT_FALSE(displaced.useDeadReckoning());

    struct Case {
        std::int64_t given;
        std::int64_t realtime;  // after setRealtimeUpdateInterval
        std::int64_t clamped;   // after setUpdateInterval
    };
    // The two setters treat the same number differently. setRealtimeUpdateInterval keeps
    // particular values and turns others into 1, so 60 becomes 1 although it lies in range.
    // setUpdateInterval clamps to 1 through 1800, so 60 stays, 0 becomes 1 and 5000 becomes 1800.
    for (Case c : {Case{0, 0, 1}, Case{1, 1, 1}, Case{5, 5, 5}, Case{15, 15, 15}, Case{25, 25, 25},
                   Case{1800, 1800, 1800}, Case{60, 1, 60}, Case{-4, 1, 1}, Case{5000, 1, 1800}}) {
        OBNLocationRequest r;
        r.setRealtimeUpdateInterval(c.given);
        EXPECT_EQ(r.realtimeUpdateInterval(), c.realtime) << c.given;
        r.setUpdateInterval(c.given);
        EXPECT_EQ(r.realtimeUpdateInterval(), c.clamped) << c.given;
    }

    OBNOutdoorLocationOptions outdoor;
    outdoor.setMinimumOutdoorLocationAccuracy(10);
    // A negative accuracy is ignored, not clamped to 0, so the earlier 10 remains.
    outdoor.setMinimumOutdoorLocationAccuracy(-1);
    EXPECT_EQ(outdoor.minimumOutdoorLocationAccuracy(), 10);
}

TEST(LocationRequest, IsValidOnlyForAWholeDecimalBuilding) {
    // Only digits pass, and a leading zero does no harm. A sign, a decimal point, a space or a
    // letter anywhere makes the building invalid, even where a lenient number parser would accept
    // the start of the text.
    const struct {
        const char* building;
        bool valid;
    } cases[] = {{"1234", true}, {"012", true}, {"abc", false}, {"", false},   {"12a", false},
                 {"-3", false},  {"+7", false}, {"1.5", false}, {".5", false}, {" 12", false}};
    for (const auto& c : cases) EXPECT_EQ(OBNLocationRequest(c.building).isValid(), c.valid) << c.building;
    OBNLocationRequest global("1234");
    EXPECT_FALSE(global.isUsingGlobalLocation());
    // The flag alone makes a request global, even when it names a valid building.
    global.useGlobalLocation = true;
    EXPECT_TRUE(global.isUsingGlobalLocation());
}

// Sets nearly every field away from its default. Dead reckoning goes in through the constructor
// while interval and displacement are still at their defaults, the only combination that keeps it
// on.
OBNLocationRequest fullRequest() {
    OBNLocationRequest request(3, OBNLocationRequest::INPHONE, 1, "42", platform::DispatchQueue::serial("delivery"),
                               true, platform::Value::Dictionary{{"locationCacheExpirationTime", std::int64_t{30}}});
    request.useGps = true;
    request.useBarometer = true;
    request.useGlobalLocation = true;
    request.preloadInfo = false;
    request.useLocationsCache = true;
    // Assigned afterwards because the constructor starts each request as INPHONE whatever provider
    // it is given.
    request.provider = OBNLocationRequest::SUPPORT;
    request.beaconFilters = std::vector<OBNBeaconFilter>{OBNBeaconFilter("F7826DA6-4FA2-4E98-8024-BC5B71E0893E")};
    // 25 is a value this setter keeps, so it also survives the copy, which uses the same setter.
    request.setRealtimeUpdateInterval(25);
    request.outdoorLocationOptions->buildingDetector = OBNOutdoorLocationOptions::kOBNBLE;
    request.outdoorLocationOptions->setMinimumOutdoorLocationAccuracy(15);
    request.outdoorLocationOptions->updateInterval = 5000;
    return request;
}

TEST(LocationRequest, ACopyKeepsAllButTheCacheFlagAndOwnsItsOutdoorOptions) {
    const OBNLocationRequest source = fullRequest();
    const auto copy = source.copy();
    // Holds although the copy loses the cache flag, because equality ignores that flag.
    EXPECT_TRUE(*copy == source);
    EXPECT_EQ(copy->hash(), source.hash());
    EXPECT_FALSE(copy->useLocationsCache);
    EXPECT_TRUE(copy->useDeadReckoning());
    EXPECT_EQ(copy->provider, OBNLocationRequest::SUPPORT);
    EXPECT_EQ(copy->priority, 3);
    EXPECT_TRUE(copy->operationQueue == source.operationQueue);
    EXPECT_EQ(copy->realtimeUpdateInterval(), 25);
    EXPECT_FALSE(copy->preloadInfo);
    // Compares pointers: the copy needs its own options object, or the change made through it
    // below would reach the source too.
    ASSERT_NE(copy->outdoorLocationOptions, source.outdoorLocationOptions);
    EXPECT_EQ(copy->outdoorLocationOptions->minimumOutdoorLocationAccuracy(), 15);
    EXPECT_EQ(copy->outdoorLocationOptions->updateInterval, 5000);
    copy->outdoorLocationOptions->buildingDetector = OBNOutdoorLocationOptions::kOBNGPS;
    EXPECT_EQ(source.outdoorLocationOptions->buildingDetector, OBNOutdoorLocationOptions::kOBNBLE);

    // The copy passes the realtime interval through its setter again: 60 becomes 1.
    OBNLocationRequest minute("42");
    // Only setUpdateInterval can store 60. The assignment then passes it through the stricter
    // setter, so the assigned request differs from its source.
    minute.setUpdateInterval(60);
    OBNLocationRequest assigned;
    assigned = minute;
    EXPECT_EQ(assigned.realtimeUpdateInterval(), 1);
    EXPECT_FALSE(assigned == minute);
}

TEST(LocationRequest, EqualityIgnoresPriorityProviderCacheAndOutdoorDetailsButNotTheDetector) {
    const OBNLocationRequest base = fullRequest();
    using Change = std::function<void(OBNLocationRequest&)>;
    const std::vector<std::pair<const char*, Change>> ignored = {
        {"priority", [](auto& r) { r.priority = 9; }},
        {"provider", [](auto& r) { r.provider = OBNLocationRequest::CLOUD; }},
        {"cache", [](auto& r) { r.useLocationsCache = false; }},
        {"accuracy", [](auto& r) { r.outdoorLocationOptions->setMinimumOutdoorLocationAccuracy(3); }},
        {"outdoor intervals",
         [](auto& r) {
             r.outdoorLocationOptions->computeInterval = 2000;
             r.outdoorLocationOptions->updateInterval = 0;
         }},
    };
    for (const auto& [name, change] : ignored) {
        OBNLocationRequest other = base;
        // Copying drops the cache flag, so it is restored here to leave the change under test as
        // the only difference from base.
        other.useLocationsCache = base.useLocationsCache;
        change(other);
        EXPECT_TRUE(other == base) << name;
        // Equal requests must share a hash, so a field that equality ignores may not enter the
        // hash either.
        EXPECT_EQ(other.hash(), base.hash()) << name;
    }
    const std::vector<std::pair<const char*, Change>> compared = {
        {"realtime", [](auto& r) { r.setRealtimeUpdateInterval(5); }},
        {"dead reckoning", [](auto& r) { r.setUseDeadReckoning(false); }},
        {"gps", [](auto& r) { r.useGps = false; }},
        {"building", [](auto& r) { r.buildingID = "43"; }},
        {"queue", [](auto& r) { r.operationQueue = platform::DispatchQueue::main(); }},
        {"options", [](auto& r) { r.options.reset(); }},
        {"filters", [](auto& r) { r.beaconFilters = std::vector<OBNBeaconFilter>{}; }},
        {"interval", [](auto& r) { r.setInterval(2000); }},
        {"displacement", [](auto& r) { r.setSmallestDisplacement(1); }},
        {"barometer", [](auto& r) { r.useBarometer = false; }},
        {"global", [](auto& r) { r.useGlobalLocation = false; }},
        {"detector", [](auto& r) { r.outdoorLocationOptions->buildingDetector = OBNOutdoorLocationOptions::kOBNGPS; }},
        {"preload", [](auto& r) { r.preloadInfo = true; }},
    };
    // Hashes are not compared here, since unequal requests may share one. The interval and
    // displacement rows also switch dead reckoning off, so those two differ from base in two
    // fields.
    for (const auto& [name, change] : compared) {
        OBNLocationRequest other = base;
        change(other);
        EXPECT_FALSE(other == base) << name;
    }
    // Null is an accepted argument and counts as unequal.
    EXPECT_FALSE(base.isEqualToLocationRequest(nullptr));
    EXPECT_TRUE(base.isEqualToLocationRequest(&base));
}

TEST(LocationRequest, OutdoorAccuracyRuleAndDescription) {
    platform::Location fix;
    fix.horizontalAccuracy = 12;
    OBNOutdoorLocationOptions options;
    EXPECT_TRUE(OBNLocationUtils::isOutdoorLocationAccurateEnough(fix, nullptr));
    EXPECT_TRUE(OBNLocationUtils::isOutdoorLocationAccurateEnough(fix, &options));  // minimum 0 takes every fix
    // The number is the largest error allowed, limit included: with 10, a fix of 12 is refused and
    // one of exactly 10 is accepted.
    options.setMinimumOutdoorLocationAccuracy(10);
    EXPECT_FALSE(OBNLocationUtils::isOutdoorLocationAccurateEnough(fix, &options));
    fix.horizontalAccuracy = 10;
    EXPECT_TRUE(OBNLocationUtils::isOutdoorLocationAccurateEnough(fix, &options));

    const std::string text = options.description();
    // The object's address differs from run to run, so the text before it and the text after it
    // are matched separately.
    EXPECT_EQ(text.rfind("<OBNOutdoorLocationOptions: 0x", 0), 0u) << text;
    EXPECT_NE(text.find(">: buildingDetector: 0, minimumOutdoorLocationAccuracy: 10, "
                        "useGeofencesInBuildingSelector: 0, enableOutdoorPositions: 1"),
              std::string::npos)
        << text;
}

TEST(LocationParametersUpdate, TheBlockChangesTheDefaults) {
    // Without a block the update keeps its defaults: no change of devices and an empty list.
    const auto untouched = OBNLocationParametersUpdate::updateWithBlock(nullptr);
    EXPECT_FALSE(untouched.updateDevicesToFollow);
    EXPECT_TRUE(untouched.devicesToFollow.empty());
    std::vector<std::string> devices{"d1", "d2"};
    const auto update = OBNLocationParametersUpdate::updateWithBlock([&](OBNLocationParametersUpdateBuilder& builder) {
        builder.setUpdateDevicesToFollow(true);
        builder.setDevicesToFollow(devices);
    });
    // Changes the caller's list after the update is built, to show that the update holds its own
    // copy.
    devices[0] = "changed";
    EXPECT_TRUE(update.updateDevicesToFollow);
    EXPECT_EQ(update.devicesToFollow, (std::vector<std::string>{"d1", "d2"}));
}

TEST(CustomFieldsReader, GpsIsOffOnlyForFalseInAnyCase) {
    OBNBuilding building;
    EXPECT_TRUE(OBNCustomFieldsReader::readCFUseGpsWithBuilding(building));
    // Just the word false, in either case shown, turns GPS off. A value such as "no" leaves it on,
    // as does a building without custom fields.
    for (auto [value, uses] : {std::pair{"False", false}, {"false", false}, {"no", true}, {"TRUE", true}}) {
        building.customFields = OBNCustomFields{{"use_gps", value}};
        EXPECT_EQ(OBNCustomFieldsReader::readCFUseGpsWithBuilding(building), uses) << value;
    }
}

}  // namespace
