// The shared-position link as written for the share box and the settings list, and the custom
// locations made from a link or a saved parking spot.
#include <gtest/gtest.h>

#include "Common/ReadApiSettings.h"
#include "Common/SharedLinkSettings.h"
#include "Common/SharedPositionAddress.h"
#include "FixtureAirports.h"
#include "Model/Other Models/CustomLocation.h"
#include "Model/Other Models/FormRecords.h"
#include "Model/_Airport.h"
#include "Module/SharedPositionLink.h"

namespace palvexa {
namespace {

using Items = std::vector<platform::URLQueryItem>;

constexpr const char* kOwnApp = "com.operator.airport";
constexpr const char* kOtherApp = "com.partner.travel";

class SharedPositionLinks : public ::testing::Test {
protected:
    // Both settings are process-wide. The current ones are copied first, by the member
    // initialisers, and the destructor puts the copies back. Marking one app as a production app
    // and leaving the other out gives the two link paths; two hosts make it visible that the first
    // is the one used.
    SharedPositionLinks() : savedApi_(ReadApiSettings::current()), savedLinks_(SharedLinkSettings::current()) {
        auto api = savedApi_;
        api.productionApps = {kOwnApp};
        ReadApiSettings::use(api);
        SharedLinkSettings links;
        links.allowedHosts = {"share.example.test", "other.example.test"};
        SharedLinkSettings::use(links);
    }
    ~SharedPositionLinks() override {
        ReadApiSettings::use(savedApi_);
        SharedLinkSettings::use(savedLinks_);
    }

private:
    ReadApiSettings savedApi_;
    SharedLinkSettings savedLinks_;
};

TEST_F(SharedPositionLinks, AreWrittenOnTheFirstAllowedHostWithTheAppsPathWord) {
    // The ids come as floor 12, then building 3, the reverse of the order in InLocation, and end
    // up as lid and bid.
    const SharedPosition place{"ABCD", 2.5, 41.25, 12, 3, 1'700'000'000.125};
    EXPECT_EQ(sharedPositionAddress(place, kOtherApp),
              "https://share.example.test/position?icao=ABCD&lon=2.5&lat=41.25&lid=12&bid=3&tsd=1700000000.125");
    EXPECT_EQ(sharedPositionAddress(place, kOwnApp),
              "https://share.example.test/pages/sharedLocation?icao=ABCD&lon=2.5&lat=41.25&lid=12&bid=3&tsd="
              "1700000000.125");
    // A whole number still gets a fraction (2 becomes 2.0), a tiny one an exponent, and ids of
    // zero are written out too.
    EXPECT_EQ(sharedPositionAddress({"ABCD", 2, -0.00005, 0, 0, 1700000000}, kOtherApp),
              "https://share.example.test/position?icao=ABCD&lon=2.0&lat=-5e-05&lid=0&bid=0&tsd=1700000000.0");
}

TEST_F(SharedPositionLinks, NoLinkIsWrittenThatTheModuleWouldRefuse) {
    // Each place breaks one rule: an empty code, a code with an ampersand that would split the
    // query, a longitude beyond 180 and a latitude that is no number.
    for (const auto& place : {SharedPosition{"", 2, 41, 1, 1, 1}, SharedPosition{"AB&C", 2, 41, 1, 1, 1},
                              SharedPosition{"ABCD", 180.5, 41, 1, 1, 1}, SharedPosition{"ABCD", 2, NAN, 1, 1, 1}}) {
        EXPECT_FALSE(sharedPositionAddress(place, kOtherApp)) << place.icao << " " << place.lon;
    }
    // An otherwise valid place gives no address when there is no allowed host to write it on.
    SharedLinkSettings none;
    none.allowedHosts = {};
    SharedLinkSettings::use(none);
    EXPECT_FALSE(sharedPositionAddress({"ABCD", 2, 41, 1, 1, 1}, kOtherApp));
}

TEST_F(SharedPositionLinks, EveryWrittenLinkIsReadBackAsTheSamePlace) {
    // The places sit at the edges: -180 and -90 are still valid, ids may be negative, 9e18 is just
    // under the signed 64-bit limit of about 9.22e18, and 1e17 is written with an exponent.
    const SharedPosition places[] = {
        {"ABCD", 2.5, 41.25, 12, 3, 1'700'000'000.125},
        {"LEMD", -180, -90, -7, 0, 0.1},
        {"QXYZ", 1e-7, 89.999999999, 9'000'000'000'000'000'000, -1, 1e17},
    };
    for (const char* app : {kOwnApp, kOtherApp}) {
        for (const auto& place : places) {
            const auto address = sharedPositionAddress(place, app);
            ASSERT_TRUE(address);
            const auto link = SharedPositionLink::read(*address, app);
            ASSERT_TRUE(link) << *address;
            EXPECT_EQ(link->icao, place.icao);
            const auto location = CustomLocation::withParams(link->queryItems);
            ASSERT_TRUE(location) << *address;
            // Exact equality of doubles is intended: the text in the link has to carry enough
            // digits to give back the same value.
            EXPECT_EQ(location->lon(), place.lon);
            EXPECT_EQ(location->lat(), place.lat);
            EXPECT_EQ(location->level(), place.levelId);
            EXPECT_EQ(location->building(), place.buildingId);
            EXPECT_EQ(location->timeStampDate(), place.timeStamp);
        }
    }
}

TEST(LinkNumbers, ShortestTextWithAFractionOrAnExponent) {
    // The switch to an exponent lies between 0.0001 and 0.00005 at the small end, and has happened
    // by 1e16 at the large end, while 1700000000.5 is still written out.
    const std::pair<double, const char*> cases[] = {
        {2, "2.0"},
        {-3.56, "-3.56"},
        {0.0001, "0.0001"},
        {0.00005, "5e-05"},
        {0, "0.0"},
        {1e16, "1e+16"},
        {1700000000.5, "1700000000.5"},
    };
    for (const auto& [value, text] : cases) EXPECT_EQ(linkNumberText(value), text);
}

TEST(SharedLocationParams, NeedFourValidItemsAndTakeTheFirstOfEachName) {
    // Covers accepted spellings as well: a plus sign gives 7, 4.0e1 gives 40, the second lon (9)
    // loses to the first (-3.56), and the unrelated icao item does no harm.
    const Items good{{"bid", "+7"}, {"lat", "4.0e1"}, {"lid", "-7"}, {"lon", "-3.56"}, {"lon", "9"}, {"icao", "x"}};
    const auto location = CustomLocation::withParams(good);
    ASSERT_TRUE(location);
    EXPECT_EQ(std::tuple(location->lon(), location->lat(), location->building(), location->level()),
              std::tuple(-3.56, 40.0, 7, -7));
    EXPECT_EQ(location->idPoi(), -1);
    EXPECT_EQ(location->kind(), CustomLocation::Kind::sharedLocation);
    EXPECT_EQ(location->pat_nombre(), "Shared position");
    EXPECT_FALSE(location->timeStampDate()) << "no \"tsd\"";
    EXPECT_FALSE(location->locationTitle());

    // Puts the item in front of the valid ones. As the first of each name counts, a bad value has
    // to make the whole location fail; the valid one behind it must not be used instead.
    const auto with = [&](const std::string& name, std::optional<std::string> value) {
        Items items{{name, std::move(value)}};
        items.insert(items.end(), good.begin(), good.end());
        return CustomLocation::withParams(items);
    };
    // nan and inf are refused although number parsers commonly accept them, ids must be whole, and
    // the long bid does not fit in 64 bits. Leading blanks and an item without a value fail too.
    for (const auto& [name, value] :
         std::vector<std::pair<std::string, std::optional<std::string>>>{{"lon", "abc"},
                                                                         {"lon", ""},
                                                                         {"lon", " 1"},
                                                                         {"lon", std::nullopt},
                                                                         {"lon", "nan"},
                                                                         {"lon", "181"},
                                                                         {"lat", "-90.5"},
                                                                         {"lat", "inf"},
                                                                         {"bid", "7.5"},
                                                                         {"bid", ""},
                                                                         {"bid", "99999999999999999999"},
                                                                         {"lid", " 1"}}) {
        EXPECT_FALSE(with(name, value)) << name << "=" << value.value_or("(none)");
    }
    // The time stamp is optional: unreadable text leaves it empty, but the location is still made.
    EXPECT_EQ(with("tsd", "1700000000.5")->timeStampDate(), 1700000000.5);
    EXPECT_FALSE(with("tsd", "soon")->timeStampDate());
    EXPECT_FALSE(CustomLocation::withParams({{"lon", "1"}, {"lat", "2"}, {"bid", "3"}}));
}

TEST(ParkingSpot, TakesTheSpotAndTheNotesAsItsTitles) {
    // The 5 and the text "ignored" must not reach the spot, whose id is the parking id and whose
    // titles come from the form values.
    const Form::Position place{5, "ignored", 2.5, 41.25, 110, 11, 1000};
    const auto spot = CustomLocation::withValues({"P1 -2", "near the lift"}, place);
    EXPECT_EQ(std::tuple(spot.lon(), spot.lat(), spot.level(), spot.building(), spot.idPoi()),
              std::tuple(2.5, 41.25, 110, 11, CustomLocation::kParkingId));
    EXPECT_EQ(spot.pat_nombre(), "My vehicle");
    EXPECT_EQ(spot.timeStampDate(), 1000);
    EXPECT_EQ(spot.locationTitle(), "P1 -2");
    EXPECT_EQ(spot.locationDetailTitle(), "near the lift");
    const auto notesOnly = CustomLocation::withValues({std::nullopt, "notes"}, place);
    EXPECT_FALSE(notesOnly.locationTitle());
    EXPECT_EQ(notesOnly.locationDetailTitle(), "notes");
    EXPECT_FALSE(CustomLocation::withValues({}, place).locationDetailTitle());

    EXPECT_EQ(spot.poiStyle()->size, 0) << "drawn only when selected";
    EXPECT_EQ(spot.poiSelectionStyle(500)->size, 50);
    EXPECT_EQ(spot.poiSelectionStyle(500)->placementPriority, 500);
    // A shared position is visible unselected at size 30, unlike the parking spot's 0, and both
    // take size 50 when selected.
    const auto shared = CustomLocation::withParams({{"lon", "1"}, {"lat", "2"}, {"bid", "3"}, {"lid", "4"}});
    EXPECT_EQ(shared->poiStyle()->size, 30);
    EXPECT_EQ(shared->poiSelectionStyle(500)->size, 50);
}

class SharedLocationPlace : public ::testing::Test, public testing::StoredAirportsStore {};

TEST_F(SharedLocationPlace, IdsTheNamedAirportDoesNotKnowGiveNoBuildingOrFloor) {
    // Inserting, fetching and reading the airports all stay inside this block, since a context's
    // objects belong to its own queue.
    importContext->performAndWait([&] {
        testing::insertFixtureAirports(*importContext);
        std::shared_ptr<_Airport> qxyz;
        const auto airports = importContext->fetch(_Airport::fetchRequest());
        for (const auto& airport : *airports) {
            if (airport->icao() == "QXYZ") qxyz = airport;
        }
        const auto at = [&](const char* building, const char* level) {
            return CustomLocation::withParams({{"lon", "1"}, {"lat", "2"}, {"bid", building}, {"lid", level}})
                ->placedIn(qxyz.get());
        };
        EXPECT_EQ(std::pair(at("10", "101").building(), at("10", "101").level()), std::pair(10l, 101l));
        // Both ids are dropped together: building 10 is known from the line above, yet paired with
        // floor 110 it becomes -1 as well.
        for (const auto& unknown : {at("10", "110"), at("99", "101"), at("11", "999")}) {
            EXPECT_EQ(std::pair(unknown.building(), unknown.level()), std::pair(-1l, -1l));
        }
        const auto noAirport = at("10", "101").placedIn(nullptr);
        EXPECT_EQ(noAirport.building(), -1);
    });
}

}  // namespace
}  // namespace palvexa
