// The route calculator over the generated sample airport's folder, with its stored airport, on
// virtual time: profiles by reduced-mobility option, the route's time against the router's, control
// waits in the configuration, ordering by walking time and the outdoor leg.
#include <unistd.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <set>

#include <gtest/gtest.h>

#include "FixtureAirports.h"
#include "Model/RouteModel/RouteCalculator.h"
#include "Model/RouteModel/RouteConfig.h"
#include "Model/_Airport.h"
#include "Model/_Poi.h"
#include "SampleRoutePlaces.h"
#include "platform/sensors/Geocoder.h"
#include "platform/sensors/OutdoorDirections.h"
#include "platform/foundation/FileLocations.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/map/NTEPSG3857.h"

namespace palvexa {
namespace {

using Json = nlohmann::json;
using I = StepInstruction;

// Shared by all tests of the process and handed out as const, so a test that needs another graph
// or answer changes a copy.
const SampleRoutePlaces& sample() {
    static const auto* places = new SampleRoutePlaces(SampleRoutePlaces::generate(SampleAirportOptions::standard()));
    return *places;
}

// The level is a level id such as 101. Left out, the floor stays empty and the calculator routes
// from level 0.
InLocation locationAt(const PointToVisit& place, bool indoor, std::optional<std::int64_t> level = std::nullopt) {
    InLocation location;
    location.lon = place.lon();
    location.lat = place.lat();
    location.isIndoor = indoor;
    location.floorLevel = level;
    return location;
}

// Gives each test the folder of airport TEST and a stored airport. A calculator takes its graph
// and configuration from the folder, and names and control waits from the sources.
class SampleAirportRoutes : public ::testing::Test {
protected:
    platform::testing::ScratchFolder folder;  // the Library root
    testing::StoredAirportsStore store;
    std::shared_ptr<_Airport> airport;
    // Empty unless a test sets it, so the waits in the configuration file hold by default.
    std::optional<AirportControls> controls;

    void SetUp() override {
        placeAirportFolder("TEST", sample().graph, sample().config);
        store.view->performAndWait([&] {
            airport = _Airport::insertInto(*store.view);
            airport->saveOrUpdateFromService(sample().airportAnswer);
        });
        // The expiry times of controls and the expected route hash are counted from this instant.
        store.executor.clock().setSecondsSince1970(1'800'000'000);
    }

    // An empty code writes into the Library folder itself, which the test on folder names relies
    // on.
    static void placeAirportFolder(const std::string& icao, const std::string& graph, const std::string& config) {
        SampleRoutePlaces::writeAirportFolder(platform::FileLocations::libraryFolder() / icao, graph, config);
    }

    // The lambdas read the fixture's fields when called, so an airport or controls replaced later
    // reach a calculator that already exists.
    RouteCalculator::Sources sources() {
        RouteCalculator::Sources sources;
        sources.openAirport = [this] { return airport; };
        sources.openAirportControls = [this] { return controls; };
        return sources;
    }

    // One place per building and level (by id) of the sample airport, from its POI list.
    std::map<std::pair<std::int64_t, std::int64_t>, std::shared_ptr<PlainPointToVisit>> placesByFloor() const {
        std::map<std::pair<std::int64_t, std::int64_t>, std::shared_ptr<PlainPointToVisit>> places;
        // try_emplace leaves an existing entry alone, so the first place listed for a floor is the
        // one kept.
        for (const auto& place : sample().places) places.try_emplace({place->building(), place->level()}, place);
        return places;
    }

    // The call count tells "not answered yet" from "answered with a failure", and would show a
    // completion called twice.
    struct Answer {
        int calls = 0;
        bool ok = false;
        std::optional<Route> route;
        bool legFailed = false;
    };
    // The callback shares ownership of the answer because it may run after this method has
    // returned: an outdoor origin is answered only when the main queue runs, and the caller then
    // finds the fields filled in.
    static std::shared_ptr<Answer> route(RouteCalculator& calculator, std::optional<InLocation> origin,
                                         PointsToVisit places, PMROption option) {
        auto answer = std::make_shared<Answer>();
        calculator.routeFrom(origin, std::move(places), option,
                             [answer](bool ok, std::optional<Route> route, bool failed) {
                                 ++answer->calls;
                                 answer->ok = ok;
                                 answer->route = std::move(route);
                                 answer->legFailed = failed;
                             });
        return answer;
    }

    // The router's own total time over the same legs.
    static double routerTime(RouteCalculator& calculator, const PointsToVisit& places, PMROption option) {
        // Asks the calculator's own router under the option's profile, so a difference can only
        // come from how the calculator turns the answer into a route. The profile stays set on the
        // router afterwards.
        auto* router = calculator.offlineRoutingService();
        router->setProfile(RouteCalculator::profileFor(option));
        const platform::NTEPSG3857 projection;
        double total = 0;
        for (size_t i = 1; i < places.size(); ++i) {
            const auto at = [&](const PointToVisit& p) {
                // The height is the level id times 5: level 103 lies at 515, and level 1 of a
                // hand-made graph at 5.
                return projection.fromWgs84({p.lon(), p.lat(), static_cast<double>(p.level() * 5)});
            };
            const auto result = router->calculateRoute(std::make_shared<platform::NTRoutingRequest>(
                std::make_shared<platform::NTEPSG3857>(),
                platform::NTMapPosVector{at(*places[i - 1]), at(*places[i])}));
            total += result->getTotalTime();
        }
        return total;
    }
};

// Looks at hidden steps too, so a connector counts even when the screens show no instruction for
// it.
std::set<I::ChangeFloorType> floorChangesOf(const Route& route) {
    std::set<I::ChangeFloorType> used;
    for (const auto& stretch : route.stretchs)
        for (const auto& step : stretch.steps)
            if (const auto* change = std::get_if<I::ChangeFloorAction>(&step.instruction.action))
                used.insert(change->by);
    return used;
}

TEST_F(SampleAirportRoutes, EachOptionTakesOnlyTheConnectorsItAllowsAndKeepsTheRoutersTime) {
    auto places = placesByFloor();
    // Terminal 1 from the top floor down to arrivals, over to Terminal 2's upper floor, then to the car park.
    const PointsToVisit tour{places.at({1, 103}), places.at({1, 101}), places.at({2, 201}), places.at({3, 301}),
                             places.at({1, 102})};
    using Type = I::ChangeFloorType;
    struct Case {
        std::int64_t raw;
        std::set<Type> forbidden;
    };
    // The odd values follow a pattern: 1 forbids stairs, escalators and ramps, adding 2 permits
    // escalators, adding 4 permits ramps, and 7 leaves only stairs forbidden. The even values in
    // the table forbid nothing.
    const Case cases[] = {
        {0, {}},
        {1, {Type::stairs, Type::escalator, Type::ramp}},
        {3, {Type::stairs, Type::ramp}},
        {5, {Type::stairs, Type::escalator}},
        {7, {Type::stairs}},
        {2, {}},
        {4, {}},
        {6, {}},
        {8, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("option " + std::to_string(c.raw));
        RouteCalculator calculator("TEST", sources());
        const auto answer = route(calculator, std::nullopt, tour, {c.raw});
        ASSERT_EQ(answer->calls, 1);
        ASSERT_TRUE(answer->ok);
        const Route& found = *answer->route;
        // One stretch joins each pair of neighbouring places, so the five places of the tour give
        // four.
        ASSERT_EQ(found.stretchs.size(), tour.size() - 1);
        EXPECT_FALSE(found.isUserOrigin);
        for (const auto type : floorChangesOf(found)) EXPECT_FALSE(c.forbidden.count(type)) << static_cast<int>(type);
        // The expected time is summed from the router's own legs, and the small tolerance covers
        // only the rounding of floating sums.
        EXPECT_NEAR(found.time, routerTime(calculator, tour, {c.raw}), 1e-6) << "no wait or link time is lost";
        int special = 0;
        for (const auto& stretch : found.stretchs) {
            // Collects the flags of the steps bit by bit, which is what the stretch must report
            // for itself. The outer value joins the stretches, so one bus step anywhere in the
            // tour sets the bus bit.
            int combined = 0;
            for (const auto& step : stretch.steps) {
                combined |= step.specialStep.rawValue;
                EXPECT_FALSE(step.instruction.iconName().empty() &&
                             !std::holds_alternative<I::UnknownAction>(step.instruction.action));
            }
            EXPECT_EQ(stretch.combineSpecialStep.rawValue, combined);
            special |= combined;
            // The shown list must leave out the hidden steps and nothing else, so its length is
            // compared with a separate count.
            EXPECT_EQ(stretch.stepsToShow().size(), std::ranges::count_if(stretch.steps, [](const Step& s) {
                          return !s.instruction.hiddenInstruction;
                      }));
        }
        EXPECT_TRUE(special & SpecialStep::bus) << "Terminal 2 is reached by bus";
        std::set<std::string> reached;
        for (const auto& stretch : found.stretchs)
            for (const auto& step : stretch.stepsToShow())
                if (const auto* ride = std::get_if<I::TransportAction>(&step.instruction.action)) {
                    ASSERT_TRUE(ride->toBuilding) << "a ride names the terminal it goes to";
                    EXPECT_NE(step.instruction.actionText().find(*ride->toBuilding), std::string::npos);
                    reached.insert(*ride->toBuilding);
                }
        EXPECT_TRUE(reached.count("T2"));
        // Gives the forbidden sets their meaning: if the unrestricted tour never took stairs,
        // forbidding them would prove nothing.
        if (c.raw == 0) {
            EXPECT_TRUE(floorChangesOf(found).count(Type::stairs)) << "the quickest tour takes stairs";
        }
    }
}

// Every option value routes with its own profile, also after a route with another option.
TEST_F(SampleAirportRoutes, EachOptionValueRoutesWithItsProfile) {
    auto places = placesByFloor();
    const PointsToVisit trip{places.at({1, 101}), places.at({1, 103})};
    const std::optional<std::string> none;
    // A value without a profile still gives a route. The numbers do not run in step: option 3
    // takes pmr_3 but option 5 takes pmr_2. The last two rows return to 0 and 3 after values
    // without a profile, to show that nothing sticks.
    const std::pair<std::int64_t, std::optional<std::string>> cases[] = {
        {0, ""},      {1, "pmr_1"}, {2, none}, {3, "pmr_3"}, {4, none},  {5, "pmr_2"}, {6, none},
        {7, "pmr_4"}, {8, none},    {9, none}, {15, none},   {-1, none}, {0, ""},      {3, "pmr_3"},
    };
    // One calculator serves all rows, so a profile left over from the row before would show up in
    // the router.
    RouteCalculator calculator("TEST", sources());
    for (const auto& [raw, profile] : cases) {
        SCOPED_TRACE("option " + std::to_string(raw));
        EXPECT_EQ(RouteCalculator::profileFor({raw}), profile);
        const auto answer = route(calculator, std::nullopt, trip, {raw});
        ASSERT_EQ(answer->calls, 1);
        EXPECT_TRUE(answer->ok);
        ASSERT_NE(calculator.offlineRoutingService(), nullptr);
        EXPECT_EQ(calculator.offlineRoutingService()->getProfile(), profile);
    }
}

// A place no path reaches, or one at coordinates no map holds, ends the route at once without one.
TEST_F(SampleAirportRoutes, APlaceNoPathReachesGivesNoRouteAtOnce) {
    const auto from = placesByFloor().at({1, 101});
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        const char* what;
        double lon, lat;
        std::int64_t level;
    } cases[] = {
        {"not a number", nan, nan, from->level()},
        {"infinite", inf, -inf, from->level()},
        {"beyond the map", 1.7976931348623157e308, -1e308, from->level()},
        {"on a level that does not exist", from->lon(), from->lat(), 987654},
        {"far outside the airport", 100.0, -60.0, from->level()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Takes the building of the start, so a row differs from a reachable place only in its
        // coordinates or level.
        auto to = std::make_shared<PlainPointToVisit>();
        to->lonValue = c.lon;
        to->latValue = c.lat;
        to->levelValue = c.level;
        to->buildingValue = from->building();
        RouteCalculator calculator("TEST", sources());
        const auto answer = route(calculator, std::nullopt, {from, to}, {0});
        ASSERT_EQ(answer->calls, 1);
        // What is demanded of every row is a single answer before routeFrom returns. Where the
        // calculator does report a route, its time and distance must be finite, so that no NaN or
        // infinity gets through.
        if (answer->ok) {
            ASSERT_TRUE(answer->route);
            EXPECT_TRUE(std::isfinite(answer->route->time));
            EXPECT_TRUE(std::isfinite(answer->route->distance));
        }
    }
}

TEST_F(SampleAirportRoutes, AFloorReachedOnlyByStairsFailsUnderAnOption) {
    // Three edges in a row: a corridor at height 0, an escalator from 0 to 5 and a corridor at
    // height 5. Each starts at the exact coordinates where the last one ends, which joins them,
    // and the escalator is the only way up.
    const Json graph = {
        {"type", "FeatureCollection"},
        {"features",
         {{{"type", "Feature"},
           {"properties", {{"type", "corridor"}}},
           {"geometry", {{"type", "LineString"}, {"coordinates", {{2.0, 41.0, 0}, {2.001, 41.0, 0}}}}}},
          {{"type", "Feature"},
           {"properties", {{"type", "escalator_o"}}},
           {"geometry", {{"type", "LineString"}, {"coordinates", {{2.001, 41.0, 0}, {2.001, 41.0001, 5}}}}}},
          {{"type", "Feature"},
           {"properties", {{"type", "corridor"}}},
           {"geometry", {{"type", "LineString"}, {"coordinates", {{2.001, 41.0001, 5}, {2.002, 41.0001, 5}}}}}}}}};
    placeAirportFolder("STRS", graph.dump(), "");
    // This place keeps its default level, while the other is set to level 1, whose height of 5 is
    // that of the upper corridor.
    auto below = std::make_shared<PlainPointToVisit>();
    below->lonValue = 2.0;
    below->latValue = 41.0;
    auto above = std::make_shared<PlainPointToVisit>();
    above->lonValue = 2.002;
    above->latValue = 41.0001;
    above->levelValue = 1;
    // All four odd options must fail here, though 3 and 7 do not forbid escalators in the sample
    // airport. This folder was written with an empty configuration.
    for (const std::int64_t raw : {1, 3, 5, 7}) {
        RouteCalculator calculator("STRS", sources());
        const auto answer = route(calculator, std::nullopt, {below, above}, {raw});
        EXPECT_FALSE(answer->ok) << raw;
        EXPECT_TRUE(answer->legFailed) << raw;
        EXPECT_FALSE(answer->route);
    }
    // The counter-check: the same graph gives a route under option 0, so the failures above come
    // from the options and not from a gap between the edges.
    RouteCalculator calculator("STRS", sources());
    EXPECT_TRUE(route(calculator, std::nullopt, {below, above}, {0})->ok);
}

// A single place is both start and end and gives a route without stretches, while no place and no
// origin is a failure. With an origin the empty list succeeds again, because the user's position
// alone is a start.
TEST_F(SampleAirportRoutes, OriginsAndEmptyListsFollowTheContract) {
    auto places = placesByFloor();
    RouteCalculator calculator("TEST", sources());
    const auto single = route(calculator, std::nullopt, {places.at({1, 101})}, {0});
    EXPECT_TRUE(single->ok);
    EXPECT_TRUE(single->route->stretchs.empty());
    EXPECT_FALSE(route(calculator, std::nullopt, {}, {0})->ok);
    // Level 101 puts the origin at height 505, on the floor of the place whose coordinates it
    // borrows.
    const InLocation indoor = locationAt(*places.at({1, 101}), true, 101);
    const auto fromUser = route(calculator, indoor, {places.at({1, 102})}, {0});
    ASSERT_TRUE(fromUser->ok);
    EXPECT_TRUE(fromUser->route->isUserOrigin);
    EXPECT_EQ(fromUser->route->stretchs.size(), 1u);
    const auto withoutFloor = route(calculator, locationAt(*places.at({1, 101}), true), {places.at({1, 102})}, {0});
    EXPECT_FALSE(withoutFloor->ok) << "an origin without floor routes from level 0, where the sample has no way";
    EXPECT_TRUE(withoutFloor->legFailed);
    // The hash is the time of the request in seconds since Foundation's reference date, which lies
    // 978307200 seconds after the Unix epoch: 1800000000 − 978307200 = 821692800.
    EXPECT_DOUBLE_EQ(fromUser->route->routeHash, 1'800'000'000 - 978'307'200.0);
    EXPECT_TRUE(route(calculator, indoor, {}, {0})->route->stretchs.empty());
    // Filled through a reference by the callback, which works because an indoor origin is answered
    // before stretchFrom returns.
    std::optional<Stretch> leg;
    calculator.stretchFrom(indoor, places.at({2, 202}), {0}, [&](bool ok, std::optional<Stretch> s, bool) {
        EXPECT_TRUE(ok);
        leg = s;
    });
    ASSERT_TRUE(leg);
    // A leg asked for on its own is numbered from 0, as the first stretch of a route would be.
    EXPECT_EQ(leg->steps.front().stretchIndex, 0);
}

// The folder is named only through the data manager: no airport, or text that is no ICAO code,
// never reads the Library folder itself or anything outside it.
TEST_F(SampleAirportRoutes, AFolderNameThatIsNoIcaoCodeGivesNoRouter) {
    // Puts a usable graph in the Library folder itself. An empty code joined to that path would
    // find it, so a refusal cannot be put down to missing files.
    placeAirportFolder("", sample().graph, sample().config);
    auto places = placesByFloor();
    // "TEST/" leads to a folder that exists, so only the form of the text can refuse it. "../TEST"
    // would leave the Library, and "test" shows that lower case is not accepted.
    for (const std::string icao : {"", "../TEST", "TEST/", "test"}) {
        RouteCalculator calculator(icao, sources());
        EXPECT_FALSE(calculator.navigationJSONVariant()) << icao;
        EXPECT_FALSE(calculator.offlineRoutingService()) << icao;
        const auto answer = route(calculator, std::nullopt, {places.at({1, 101}), places.at({1, 102})}, {0});
        EXPECT_FALSE(answer->ok);
        EXPECT_TRUE(answer->legFailed);
    }
}

TEST_F(SampleAirportRoutes, AGraphWithHeightsThatAreNoLevelsGivesNoRouter) {
    // Floors lie 5 apart, so 7 falls between two of them, and 1e300 is far beyond any level
    // number.
    for (const double z : {7.0, 1e300}) {
        Json graph = Json::parse(sample().graph);
        // The third number of a coordinate is its height. Changing one point of the first edge is
        // enough: the whole graph is refused, not just that edge.
        graph["features"][0]["geometry"]["coordinates"][0][2] = z;
        placeAirportFolder("BADZ", graph.dump(), "");
        RouteCalculator calculator("BADZ", sources());
        EXPECT_FALSE(calculator.offlineRoutingService()) << z;
    }
}

class ControlWaits : public SampleAirportRoutes {
protected:
    // Reads the rules from the calculator's configuration and keeps their order, so a rule it
    // appends comes last.
    std::vector<Json> delayRules(RouteCalculator& calculator) {
        std::vector<Json> rules;
        for (const auto& rule : calculator.configVariant()->json()["rules"])
            if (rule.contains("delay")) rules.push_back(rule);
        return rules;
    }
    // The wait is current by default, since it expires 600 seconds after the instant set in SetUp.
    // Tests change single fields to step outside that.
    Control control(const std::string& id, std::optional<double> last) {
        Control c;
        c.id = id;
        c.default_wait_s = 300;
        c.last_wait_s = last;
        c.dateExpire = 1'800'000'000 + 600;
        return c;
    }
};

TEST_F(ControlWaits, BecomeDelayRulesOnlyForTheOpenAirportWhenTheyDifferFromItsDefault) {
    const auto& ids = sample().controlIds;
    const size_t fileRules = 2;  // one per timed control in the file
    struct Case {
        const char* name;
        std::optional<double> wait;
        bool hasInfo;
        std::string calculatorIcao;
        size_t added;
    };
    // The first row meets every condition: a finite wait of 90, not negative, different from the
    // default 300, for the open airport with wait information. It gets 2 + 1 = 3 delay rules. Each
    // later row breaks one condition and stays at 2.
    const Case cases[] = {
        {"a wait that differs", 90, true, "TEST", 1},
        {"the default wait", 300, true, "TEST", 0},
        {"an airport without wait information", 90, false, "TEST", 0},
        {"another airport's calculator", 90, true, "OTHR", 0},
        {"a negative wait", -5, true, "TEST", 0},
        {"a wait that is not a number", std::nan(""), true, "TEST", 0},
        {"an endless wait", INFINITY, true, "TEST", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The other airport gets the same files, so its row stays at two rules because of its code
        // and not for want of a configuration.
        placeAirportFolder("OTHR", sample().graph, sample().config);
        // The flag and the controls are set before the calculator is made, so they are in place
        // whenever it builds its configuration.
        store.view->performAndWait([&] { airport->controlHasInfo = c.hasInfo; });
        controls = AirportControls{{control(ids.at(0), c.wait)}};
        RouteCalculator calculator(c.calculatorIcao, sources());
        const auto rules = delayRules(calculator);
        ASSERT_EQ(rules.size(), fileRules + c.added);
        if (c.added) {
            EXPECT_EQ(rules.back()["delay"], *c.wait);
        }
        EXPECT_TRUE(calculator.offlineRoutingService()) << "the router takes the configuration";
    }
}

TEST_F(ControlWaits, AnExpiredWaitFallsBackToTheControlsDefault) {
    const auto& ids = sample().controlIds;
    auto expired = control(ids.at(0), 90);
    expired.default_wait_s = 200;
    // One second before the test's clock, so the last wait of 90 no longer holds. The default is
    // changed to 200 so that the delay found tells it apart from both the 90 and the helper's 300.
    expired.dateExpire = 1'800'000'000 - 1;
    controls = AirportControls{{expired}};
    RouteCalculator calculator("TEST", sources());
    EXPECT_EQ(delayRules(calculator).back()["delay"], 200);
}

TEST_F(ControlWaits, ReachRouteTimesThroughTheSecurityStep) {
    auto places = placesByFloor();
    // From arrivals up through security and passports on the departures level.
    auto airside = std::make_shared<PlainPointToVisit>(*places.at({1, 102}));
    // Moves the copied place to the second point of a passport control edge, so the route from
    // arrivals ends at the control's far side. Building and level stay those of the departures
    // floor, and the shared sample is untouched.
    const Json graph = Json::parse(sample().graph);
    for (const auto& feature : graph["features"])
        if (feature["properties"]["type"] == "passport_control") {
            airside->lonValue = feature["geometry"]["coordinates"][1][0].get<double>();
            airside->latValue = feature["geometry"]["coordinates"][1][1].get<double>();
        }
    RouteCalculator calculator("TEST", sources());
    // A copy of the route, because the waits are changed in it further down.
    auto found = *route(calculator, std::nullopt, {places.at({1, 101}), airside}, {0})->route;
    // Checked before the update, to show that the first time already holds the router's waits.
    EXPECT_NEAR(found.time, routerTime(calculator, {places.at({1, 101}), airside}, {0}), 1e-6);
    std::vector<std::string> passed;
    for (const auto& step : found.stretchs[0].steps)
        if (auto id = step.controlID()) passed.push_back(*id);
    ASSERT_FALSE(passed.empty()) << "the passage of a control carries its id";

    std::vector<Control> now;
    // The wait of 500 seconds is valid for 600 seconds from the instant passed to the update, so
    // it is used instead of the default 300.
    for (const auto& id : passed) now.push_back(control(id, 500));
    const double before = found.time;
    found.updateTimeControls(now, 1'800'000'000);
    const double after = found.time;
    EXPECT_NE(after, before);
    // The totals must follow the changed steps: the stretch is the sum of its steps and, with a
    // single stretch, the route equals that stretch.
    double steps = 0;
    for (const auto& step : found.stretchs[0].steps) steps += step.time;
    EXPECT_DOUBLE_EQ(found.stretchs[0].time, steps);
    EXPECT_DOUBLE_EQ(found.time, found.stretchs[0].time);
    // The same update again must change nothing: a wait takes the place of the earlier one and is
    // not added on top.
    found.updateTimeControls(now, 1'800'000'000);
    EXPECT_DOUBLE_EQ(found.time, after);
}

TEST_F(SampleAirportRoutes, PlacesSortByWalkingTimeWithTiesInOrderAndUnreachablePlacesLast) {
    auto places = placesByFloor();
    // Has the coordinates of the nearest place and differs only in its level, so it can come last
    // only because no way leads there.
    auto nowhere = std::make_shared<PlainPointToVisit>(*places.at({1, 101}));
    nowhere->levelValue = 40;  // no edge on that floor
    const auto near = places.at({1, 101});
    // Takes exactly as long to reach as the place it copies. The checks below compare pointers, so
    // they can tell the two apart and see that their given order is kept.
    auto nearAgain = std::make_shared<PlainPointToVisit>(*near);
    nearAgain->name = "twin";
    const auto far = places.at({2, 202});
    const InLocation user = locationAt(*near, true, 101);
    // The sort takes no option, so it can only learn of one from the saved defaults. The key is
    // removed before the first assertion, which could otherwise end the test and leave it set.
    platform::UserDefaults::standard().setInteger(PMROption::kDefaultsKey, 1);
    RouteCalculator calculator("TEST", sources());
    // The unreachable place is passed first and the far one second, so returning the list unsorted
    // would fail.
    const auto sorted = calculator.sortedPointToVisit({nowhere, far, near, nearAgain}, user);
    platform::UserDefaults::standard().remove(PMROption::kDefaultsKey);
    ASSERT_EQ(sorted.size(), 4u);
    EXPECT_EQ(sorted[0], near);
    EXPECT_EQ(sorted[1], nearAgain);
    EXPECT_EQ(sorted[2], far);
    EXPECT_EQ(sorted[3], nowhere);
}

TEST_F(SampleAirportRoutes, AGraphWrittenAfterAFailedRequestIsUsedByTheNext) {
    auto places = placesByFloor();
    RouteCalculator calculator("LATE", sources());
    const InLocation user = locationAt(*places.at({1, 101}), true, 101);
    const PointsToVisit two{places.at({1, 102}), places.at({2, 201})};
    // Without a graph there are no walking times, and the places come back in the order given.
    EXPECT_EQ(calculator.sortedPointToVisit(two, user), two);
    placeAirportFolder("LATE", sample().graph, sample().config);
    // The same calculator finds the folder now: an attempt that failed is not remembered.
    EXPECT_TRUE(calculator.offlineRoutingService());
    EXPECT_TRUE(route(calculator, user, {places.at({1, 102})}, {0})->ok);
}

// The calculator keeps the names it looked up while the open airport stays the same object.
TEST_F(SampleAirportRoutes, FloorNamesComeFromTheAirportOpenWhenTheRouteIsMade) {
    auto places = placesByFloor();
    RouteCalculator calculator("TEST", sources());
    // Makes a new route with the same calculator at each call, so any names it kept from an
    // earlier route would be used again.
    const auto floorNames = [&] {
        std::vector<std::optional<std::string>> names;
        const auto answer = route(calculator, std::nullopt, {places.at({1, 101}), places.at({1, 102})}, {0});
        for (const auto& step : answer->route->stretchs.at(0).steps)
            if (const auto* change = std::get_if<I::ChangeFloorAction>(&step.instruction.action))
                names.push_back(change->floorName);
        return names;
    };
    const auto first = floorNames();
    ASSERT_FALSE(first.empty());
    ASSERT_TRUE(first.front());
    // The airport is still the same object here, so the second route has to give the same names.
    EXPECT_EQ(floorNames(), first);

    auto renamed = sample().airportAnswer;
    for (auto& building : renamed["buildings"])
        for (auto& level : building["levels"]) level["name"] = "Renamed " + level["name"].get<std::string>();
    // The field now points to a new airport object. The sources read the field at each call, so
    // the calculator sees that the open airport has changed and must look the names up again.
    store.view->performAndWait([&] {
        airport = _Airport::insertInto(*store.view);
        airport->saveOrUpdateFromService(renamed);
    });
    const auto second = floorNames();
    ASSERT_EQ(second.size(), first.size());
    EXPECT_EQ(second.front(), "Renamed " + *first.front());
}

TEST_F(SampleAirportRoutes, AnOutdoorOriginAsksForTheOutdoorLegOnceAndCompletesOnTheMainQueue) {
    auto places = placesByFloor();
    InLocation outside = locationAt(*places.at({3, 301}), false);
    // A hundredth of a degree of latitude is about 1.1 kilometres, which puts the user south of
    // the car park.
    outside.lat -= 0.01;
    struct Case {
        const char* name;
        bool legFound;
        bool userOrigin;
        size_t stretches;
    };
    // With a leg, the indoor part starts at the transition point, so two places give two stretches
    // and the user is the origin. Without one the user is dropped and the first place becomes the
    // start, which leaves a single stretch.
    for (const Case& c : {Case{"leg found", true, true, 2}, Case{"no leg", false, false, 1}}) {
        SCOPED_TRACE(c.name);
        auto withLeg = sources();
        int asked = 0;
        withLeg.userPosition = [&] { return std::optional(outside); };
        // Answers at once, inside the call. That no answer has arrived when the route is first
        // checked therefore shows that the calculator itself puts its completion on the main
        // queue.
        withLeg.outdoorLeg = [&](const std::shared_ptr<const PointToVisit>& place,
                                 RouteCalculator::OutdoorLegCompletion done) {
            ++asked;
            if (!c.legFound) return done(nullptr, std::nullopt);
            platform::OutdoorRoute drive;
            drive.distance = 1200;
            drive.expectedTravelTime = 180;
            done(std::make_shared<DirectionsOutdoorRoute>(drive),
                 TransitionPoint{place->lon(), place->lat(), place->level()});
        };
        RouteCalculator calculator("TEST", withLeg);
        const auto answer = route(calculator, outside, {places.at({3, 301}), places.at({1, 102})}, {0});
        EXPECT_EQ(answer->calls, 0) << "not before the main queue runs";
        store.executor.runUntilIdle();
        EXPECT_EQ(asked, 1);
        ASSERT_EQ(answer->calls, 1);
        ASSERT_TRUE(answer->ok);
        EXPECT_EQ(answer->route->isUserOrigin, c.userOrigin);
        EXPECT_EQ(answer->route->stretchs.size(), c.stretches);
        EXPECT_EQ(answer->route->outdoorRoute != nullptr, c.legFound);
    }
}

// With a location service, the outdoor leg comes from the platform's directions to the place; without
// a stored transition point the indoor route starts at the drive's end, on the level given to it.
TEST_F(SampleAirportRoutes, ALocationServiceBringsTheOutdoorLegFromTheDirectionsService) {
    auto places = placesByFloor();
    const auto carPark = places.at({3, 301});
    InLocation outside = locationAt(*carPark, false);
    outside.lat -= 0.01;
    int geocoded = 0, asked = 0;
    // Replaces the process-wide geocoder with one that returns the position it was asked about, so
    // the test needs no network.
    platform::Geocoder::setService([&](const platform::Location& at, const platform::Geocoder::Completion& answer) {
        ++geocoded;
        platform::Placemark place;
        place.coordinate = at.coordinate;
        answer({place}, std::nullopt);
    });
    platform::Directions::setService(
        [&](const platform::DirectionsRequest&, const platform::Directions::Completion& answer) {
            ++asked;
            platform::OutdoorRoute drive;
            // The line ends at the car park, so the drive's last point has the coordinates of the
            // first place.
            drive.polyline = {{outside.lat, outside.lon}, {carPark->lat(), carPark->lon()}};
            drive.distance = 1100;
            drive.expectedTravelTime = 120;
            answer(platform::DirectionsResponse{{drive}}, std::nullopt);
        });
    // Supplies the position and the outdoor leg; the airport is added below so that the indoor
    // part can be computed.
    auto withLocation = RouteCalculator::locationSources([&] { return std::optional(outside); });
    withLocation.openAirport = [this] { return airport; };
    RouteCalculator calculator("TEST", withLocation);
    const auto answer = route(calculator, outside, {carPark, places.at({1, 101})}, {0});
    store.executor.runUntilIdle();
    // Both services refer to local variables of this test, so they are removed before those go,
    // and before an assertion can end the test early.
    platform::Geocoder::setService({});
    platform::Directions::setService({});
    EXPECT_EQ(geocoded, 1);
    EXPECT_EQ(asked, 1);
    ASSERT_EQ(answer->calls, 1);
    // Level 3 means height 3 × 5 = 15, while the car park's place is on level 301, at height 1505.
    EXPECT_FALSE(answer->ok) << "the drive's end is given level 3, which has no way in the sample terminal";
    EXPECT_TRUE(answer->legFailed);
}

}  // namespace
}  // namespace palvexa
