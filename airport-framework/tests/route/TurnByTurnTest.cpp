// The turn-by-turn engine on the sample airport, on virtual time, with the real calculator and location
// service: a walk from the user through a stop to a gate, positions off the route, the bus and train legs
// and the user's cancellation. Positions come from the route walker through a test owner's
// `userNewLocation`, which forwards them to the engine as the map controller does.
#include <cmath>

#include <gtest/gtest.h>

#include "Analytics/_IndoorAnalytics.h"
#include "FixtureAirports.h"
#include "Model/DataManager.h"
#include "Model/RouteModel/RouteCalculator.h"
#include "Model/RouteModel/TurnByTurn.h"
#include "Model/_Airport.h"
#include "OutdoorModeFeed.h"
#include "Position/MultisourceLocation.h"
#include "RouteWalker.h"
#include "SampleRoutePlaces.h"
#include "platform/foundation/FileLocations.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/map/NTEPSG3857.h"

namespace palvexa {
namespace {

using testing::RouteWalker;
using testing::WalkedPosition;

// Built on first use and never freed. The places are shared pointers common to all tests, so a
// test that needs other coordinates copies the place first.
const SampleRoutePlaces& sample() {
    static const auto* places = new SampleRoutePlaces(SampleRoutePlaces::generate(SampleAirportOptions::standard()));
    return *places;
}

// Read from the platform clock the executor drives, so recorded times can be compared exactly with
// the moments at which positions are played.
double now() { return platform::clock().secondsSinceBoot(); }

// The navigation screen's part: every call with the main queue's time; the end of a stretch is
// acknowledged at once, as the user would.
struct RecordingScreen : TurnByTurnDelegate {
    // The time is kept with the call so that a test can work back to the position that caused it.
    struct Update {
        PointInRoute point;
        int step;
        OutdoorInfo info;
        RouteProgress progress;
        double time;
    };
    std::vector<Update> updates;
    std::vector<std::pair<bool, double>> outdoorModes;
    std::vector<double> recalculations;
    std::vector<std::pair<int, double>> stretchEnds;
    std::vector<double> offers;
    bool acceptOffer = true;
    // Weak, so that the screen does not keep the engine alive; the test that drops the engine
    // depends on this.
    std::weak_ptr<TurnByTurn> engine;

    void updateRouteInfoIn(const PointInRoute& point, int step, const OutdoorInfo& info,
                           const RouteProgress& progress) override {
        updates.push_back({point, step, info, progress, now()});
    }
    void showOutdoorMode(bool outdoor) override { outdoorModes.emplace_back(outdoor, now()); }
    void recalculating(const RouteProgress&) override { recalculations.push_back(now()); }
    void endOfStretchRoute(int index) override {
        // The end is recorded now, but guidance resumes in a later main-queue task, after the
        // engine has returned from this call. The task holds the engine weakly and does nothing if
        // it has gone.
        stretchEnds.emplace_back(index, now());
        // After the last stretch the screen ends guidance instead.
        platform::onMain([weak = engine, index] {
            const auto e = weak.lock();
            // With two stretches, index 0 gives 1 < 2 and resumes, while index 1 gives 2 < 2 and
            // leaves the engine paused.
            if (e && index + 1 < static_cast<int>(e->progress().route->stretchs.size())) e->setPause(false);
        });
    }
    void shorterRouteAvailable(double saved, std::function<void(bool)> decide) override {
        offers.push_back(saved);
        decide(acceptOffer);
    }
};

// The map controller's part: records the drawing asked and forwards positions to the engine.
struct NavigationOwner : DrawingNavigation, LocationMapScreen {
    // Weak like the screen's pointer; a position that arrives after the engine has gone is dropped
    // in userNewLocation.
    std::weak_ptr<TurnByTurn> turnByTurn;
    int clearings = 0;
    std::vector<PointInRoute> drawn;
    std::vector<std::pair<InLocation, bool>> markers;

    // Starting guidance counts as one clearing and taking a recalculated route as another, which
    // is how the tests tell them apart.
    void deleteRoutesAfterRecalculate() override { ++clearings; }
    void drawRoute(std::shared_ptr<const Route>, const PointInRoute& position) override { drawn.push_back(position); }
    void positionInRoute(const InLocation& location, bool isOutdoor) override {
        markers.emplace_back(location, isOutdoor);
    }
    void userNewLocation(const InLocation& location) override {
        if (const auto engine = turnByTurn.lock()) engine->locReceive(location);
    }
    void userNewHeading(float) override {}
    void messageNeedPermisionBluetoothOrLocation(bool) override {}
};

struct RecordingSink : AnalyticsSink {
    // Kept in the order sent, so the last element is the latest event.
    std::vector<std::pair<std::string, platform::Value::Dictionary>> events;
    void logEvent(const std::string& name, const platform::Value::Dictionary& parameters) override {
        events.emplace_back(name, parameters);
    }
    int count(const std::string& name) const {
        return static_cast<int>(std::ranges::count_if(events, [&](const auto& e) { return e.first == name; }));
    }
};

// The location service's screens: the test owner stands as the shared map.
struct Screens : LocationScreens {
    std::shared_ptr<LocationMapScreen> map;
    std::shared_ptr<LocationMapScreen> sharedMap() const override { return map; }
};

// Sets up a stored airport, its graph folder, the calculator and the location service, and joins
// them to one engine in follow(). Tests then play positions on the store's executor and read what
// the screen, owner and sink recorded.
class TurnByTurnWalk : public ::testing::Test {
protected:
    ::palvexa::testing::StoredAirportsStore store;
    std::shared_ptr<_Airport> airport;
    // Empty unless a test fills it. Calculator and engine read it through closures at the time of
    // use, so a later assignment reaches both without rebuilding them.
    std::optional<AirportControls> controls;
    std::shared_ptr<RouteCalculator> calculator;
    std::shared_ptr<MultisourceLocation> service;
    std::shared_ptr<RecordingScreen> screen = std::make_shared<RecordingScreen>();
    std::shared_ptr<NavigationOwner> owner = std::make_shared<NavigationOwner>();
    std::shared_ptr<RecordingSink> sink = std::make_shared<RecordingSink>();
    std::shared_ptr<TurnByTurn> engine;

    void SetUp() override {
        // The graph and configuration are written under the same "TEST" code that the calculator
        // is given, and before it is made.
        SampleRoutePlaces::writeAirportFolder(platform::FileLocations::libraryFolder() / "TEST", sample().graph,
                                              sample().config);
        store.view->performAndWait([&] {
            airport = _Airport::insertInto(*store.view);
            airport->saveOrUpdateFromService(sample().airportAnswer);
        });
        calculator = std::make_shared<RouteCalculator>("TEST", calculatorSources());
        // The registration is global to the process, so TearDown has to undo it or later tests
        // would send their events here.
        _IndoorAnalytics::registerSink(sink);
        auto screens = std::make_shared<Screens>();
        screens->map = owner;
        // Only the screens are supplied, the other three sources are null: positions come from the
        // tests and not from a device.
        service = MultisourceLocation::make({nullptr, nullptr, screens, nullptr});
    }
    void TearDown() override {
        _IndoorAnalytics::registerSink(nullptr);
        // One test stores the mobility option; left behind, it would change the routes of the
        // tests that follow.
        platform::UserDefaults::standard().remove(PMROption::kDefaultsKey);
    }

    RouteCalculator::Sources calculatorSources() {
        // The closures capture the fixture itself, so nothing built from these sources may be used
        // after the fixture is destroyed.
        RouteCalculator::Sources sources;
        sources.openAirport = [this] { return airport; };
        sources.openAirportControls = [this] { return controls; };
        return sources;
    }

    TurnByTurn::Sources engineSources() {
        TurnByTurn::Sources sources;
        sources.airportControls = [this] { return controls; };
        sources.airportIcao = [] { return std::string("TEST"); };
        // Makes a fresh calculator for the code it is given, on the same airport and controls as
        // the fixture's own.
        sources.makeCalculator = [this](const std::string& icao) {
            return std::make_unique<RouteCalculator>(icao, calculatorSources());
        };
        return sources;
    }

    std::shared_ptr<PlainPointToVisit> placeOn(std::int64_t building, std::int64_t level, int nth = 0) const {
        // nth is lowered only when building and level match, because the earlier conditions cut
        // the test short. With nth = 3 the matches see 3, 2, 1 and 0, so the fourth is returned;
        // with too few matches the result is null.
        for (const auto& place : sample().places)
            if (place->building() == building && place->level() == level && nth-- == 0) return place;
        return nullptr;
    }

    static InLocation at(const PointToVisit& place) {
        return InLocation{place.lon(),   place.lat(), true, place.building(),
                          place.level(), true,        3.0,  InLocation::Status::indoor};
    }

    // The callback writes to a local variable, so the executor is run until idle before that
    // variable is read. No route raises an exception, which fails the test at this point instead
    // of in a later comparison.
    Route routeFrom(const InLocation& origin, PointsToVisit places) {
        std::optional<Route> found;
        calculator->routeFrom(origin, std::move(places), {0}, [&](bool ok, std::optional<Route> route, bool) {
            if (ok) found = std::move(route);
        });
        store.executor.runUntilIdle();
        if (!found) throw std::runtime_error("no route");
        return *found;
    }

    // Screen, owner and both back pointers are connected before start(), because starting already
    // sends an update with step -1 and clears the drawn route. Connected later, they would miss
    // both.
    void follow(const Route& route) {
        engine = TurnByTurn::make(route, calculator, service, engineSources());
        engine->setDelegate(screen);
        engine->setMapVController(owner);
        screen->engine = engine;
        owner->turnByTurn = engine;
        engine->start();
        store.executor.runUntilIdle();
    }

    // Position i arrives i + 1 seconds after the call, so ten positions take ten seconds; the
    // extra second leaves time for what the last one sets off.
    void walk(const std::vector<WalkedPosition>& positions) {
        RouteWalker::play(positions, 1, [this](const InLocation& location) { owner->userNewLocation(location); });
        store.executor.advanceBy(static_cast<double>(positions.size()) + 1);
    }
};

// Compares the engine with the walker position by position. The expected end of each stretch is
// worked out again here from plain distances, independently of the engine's own matching.
TEST_F(TurnByTurnWalk, AWalkThroughAStopToAGateMatchesEveryPositionAndEndsEachStretch) {
    const auto origin = placeOn(1, 101), stop = placeOn(1, 102), gate = placeOn(1, 103);
    ASSERT_TRUE(origin && stop && gate);
    const Route route = routeFrom(at(*origin), {stop, gate});
    ASSERT_EQ(route.stretchs.size(), 2u);
    follow(route);
    ASSERT_EQ(screen->updates.size(), 1u);
    EXPECT_EQ(screen->updates[0].step, -1) << "guidance starts";
    EXPECT_EQ(owner->clearings, 1);

    const auto positions = RouteWalker::walk(route, {.speed = 1.2, .lateralNoise = 0});
    // Must be read before the walk is scheduled, since all expected times are counted from it.
    const double start = now();
    walk(positions);

    ASSERT_EQ(screen->stretchEnds.size(), 2u);
    EXPECT_TRUE(screen->recalculations.empty());
    // The third position within 15 m of the first stretch's end ends it; the second stretch ends at its first.
    const auto endOf = [&](int stretch) { return route.stretchs[stretch].steps.back().geometry.points.back(); };
    const platform::NTEPSG3857 projection;
    std::vector<std::size_t> nearFirstEnd, nearSecondEnd;
    for (std::size_t i = 0; i < positions.size(); ++i) {
        const auto pos = projection.fromWgs84({positions[i].location.lon, positions[i].location.lat});
        // The level must match as well as the distance; otherwise a position straight above or
        // below the end, on another floor, would count.
        const auto near = [&](int stretch) {
            return positions[i].location.floorLevel == route.stretchs[stretch].steps.back().geometry.levelID &&
                   std::hypot(pos.getX() - endOf(stretch).getX(), pos.getY() - endOf(stretch).getY()) < 15;
        };
        if (positions[i].stretchIndex == 0 && near(0)) nearFirstEnd.push_back(i);
        if (positions[i].stretchIndex == 1 && near(1)) nearSecondEnd.push_back(i);
    }
    // Guards the reads of nearFirstEnd[2] and nearSecondEnd[0] below, which would otherwise go
    // past the end.
    ASSERT_GE(nearFirstEnd.size(), 3u);
    ASSERT_FALSE(nearSecondEnd.empty());
    // Matching runs in single precision, so a position right at 15 m may count either way.
    EXPECT_EQ(screen->stretchEnds[0].first, 0);
    // If the third near position has index 40, it was played at start + 41. The tolerance of 1 s
    // covers one position more or less.
    EXPECT_NEAR(screen->stretchEnds[0].second, start + static_cast<double>(nearFirstEnd[2] + 1), 1);
    EXPECT_EQ(screen->stretchEnds[1].first, 1);
    EXPECT_NEAR(screen->stretchEnds[1].second, start + static_cast<double>(nearSecondEnd[0] + 1), 1);

    for (const auto& update : screen->updates) {
        // Step -1 marks the start of guidance and belongs to no played position.
        if (update.step < 0) continue;
        // Reverses the playing time: an update at start + 41 came from position 40.
        const std::size_t i = static_cast<std::size_t>(update.time - start) - 1;
        const auto pos = projection.fromWgs84({positions[i].location.lon, positions[i].location.lat});
        EXPECT_LT(std::hypot(pos.getX() - update.point.pos.getX(), pos.getY() - update.point.pos.getY()), 15) << i;
        EXPECT_EQ(update.step, update.point.stepIndex);
        // Past the first stretch's end the user is already on the next one.
        if (positions[i].stretchIndex == update.point.stretchIndex) {
            // Close to the joint of two steps the match may fall on either, so a difference of one
            // step is accepted.
            EXPECT_NEAR(update.step, positions[i].stepIndex, 1) << "position " << i;
        }
        EXPECT_EQ(update.point.stretchIndex, update.progress.currentStretchIndex);
    }
    ASSERT_EQ(sink->count("palvexa_route_finished"), 1);
    // Finishing is the last event sent, so the latest entry is the one to inspect.
    const auto& finished = sink->events.back().second;
    EXPECT_EQ(finished.at("eventCategory"), platform::Value("ruta"));
    EXPECT_EQ(finished.at("eventAction"), platform::Value("finalizada"));
    EXPECT_EQ(finished.at("icao"), platform::Value("TEST"));
    EXPECT_EQ(finished.at("destination_poi_id"), platform::Value(gate->idPoi()));
    EXPECT_EQ(finished.count("user_lon"), 0u);
    EXPECT_TRUE(engine->pause()) << "finished guidance stays paused until the screen ends it";
}

// Positions 0 to 9 follow the route, 10 to 17 are outdoors on the wrong floor, 18 is back on the
// route and 19 to 24 are indoors on the wrong floor. The last six are the ones that count.
TEST_F(TurnByTurnWalk, TheSixthUnusablePositionInARowRecalculatesFromTheUser) {
    const auto origin = placeOn(1, 101), destination = placeOn(1, 101, 3);
    ASSERT_TRUE(origin && destination);
    // Computed before the mobility option is stored, so the option can show its effect only in the
    // recalculated route.
    const Route route = routeFrom(at(*origin), {destination});
    follow(route);
    // The recalculation takes the user's reduced-mobility option: lifts only.
    platform::UserDefaults::standard().setInteger(PMROption::kDefaultsKey, PMROption::allowElevators.rawValue);
    auto positions = RouteWalker::walk(route);
    positions.resize(10);
    // Outdoors nothing ever recalculates; then the user turns up on another floor.
    for (int i = 0; i < 8; ++i) {
        // Copies the last good position and changes nothing but the indoor flag and the floor, so
        // distance along the ground cannot be what makes it unusable.
        positions.push_back(positions[9]);
        positions.back().location.isIndoor = false;
        positions.back().location.floorLevel = 103;
    }
    positions.push_back(positions[9]);  // back on the route: the count starts again
    for (int i = 0; i < 6; ++i) {
        positions.push_back(positions[9]);
        positions.back().location.floorLevel = 103;
    }
    RouteWalker::play(positions, 1, [this](const InLocation& location) { owner->userNewLocation(location); });
    // After 24 s position 23 has been played, the fifth unusable one since the count restarted.
    // Position 24, the sixth, comes at 25 s, within the two seconds added below.
    store.executor.advanceBy(24);
    EXPECT_TRUE(screen->recalculations.empty()) << "outdoors, and five unusable indoor positions, change nothing";
    const auto updatesBefore = screen->updates.size();
    store.executor.advanceBy(2);
    ASSERT_EQ(screen->recalculations.size(), 1u);
    EXPECT_EQ(sink->count("palvexa_route_recalculate"), 1);
    const auto& event = sink->events.back().second;
    EXPECT_EQ(event.at("eventAction"), platform::Value("recalculada"));
    EXPECT_EQ(event.at("user_level_id"), platform::Value(103));
    EXPECT_EQ(event.at("destination_poi_id"), platform::Value(destination->idPoi()));
    const auto taken = engine->progress();
    EXPECT_NE(*taken.route, route);
    EXPECT_EQ(taken.route->firstPointInRoute().levelID, 103) << "the new route starts where the user is";
    // Collects what each change of floor uses. There is a single destination, so the first stretch
    // holds the whole route.
    std::vector<StepInstruction::ChangeFloorType> connectors;
    for (const auto& step : taken.route->stretchs[0].steps)
        if (const auto* change = std::get_if<StepInstruction::ChangeFloorAction>(&step.instruction.action))
            connectors.push_back(change->by);
    // Without this check an empty list would let the loop below pass without comparing anything.
    EXPECT_FALSE(connectors.empty());
    for (const auto by : connectors) EXPECT_EQ(by, StepInstruction::ChangeFloorType::elevator);
    ASSERT_GT(screen->updates.size(), updatesBefore);
    EXPECT_EQ(screen->updates.back().step, -1) << "guidance restarts on the new route";
    // One clearing from the start and one from the new route.
    EXPECT_EQ(owner->clearings, 2);
}

// A hand-made route: a corridor in building 1, a bus (or train) leg outside, a link to building 2 and a
// corridor there.
Route transportRoute(int kind, bool linkWithoutSegment = false) {
    const platform::NTEPSG3857 projection;
    const auto base = projection.fromWgs84({-3.6, 40.49});
    // Points lie on a straight line running east from the base, x projected units along it, so
    // lengths are plain differences of x.
    const auto p = [&](double x) { return platform::NTMapPos(base.getX() + x, base.getY()); };
    const auto step = [&](int index, double from, double to, int building, int sp) {
        Step s;
        s.index = index;
        s.specialStep = {sp};
        s.geometry.buildingID = building;
        s.geometry.spStep = {sp};
        s.geometry.points = {p(from), p(to)};
        s.geometry.totalLong = to - from;
        s.distance = to - from;
        // Time equals length, one second per unit, which keeps the totals easy to check.
        s.time = s.distance;
        s.buildingAfter = building;
        return s;
    };
    Stretch stretch;
    // The four steps join end to end at 50, 300 and 310 and finish at 360. Building -1 marks the
    // two that run outside any building.
    stretch.steps = {step(0, 0, 50, 1, 0), step(1, 50, 300, -1, kind), step(2, 300, 310, -1, 0),
                     step(3, 310, 360, 2, 0)};
    // The link lies outside but leads into building 2, level 201. These two fields name where the
    // leg ends, so the link overrides the value that step() copied from its own building.
    stretch.steps[2].buildingAfter = 2;
    stretch.steps[2].floorAfter = 201;
    // Leaves one point, so the step has a position but no segment, while its recorded length and
    // time stay at 10.
    if (linkWithoutSegment) stretch.steps[2].geometry.points.resize(1);
    Route route;
    route.isUserOrigin = true;
    // Adds up to 50 + 250 + 10 + 50 = 360 for both time and distance; the route then takes the
    // totals of its single stretch.
    for (const auto& s : stretch.steps) {
        stretch.time += s.time;
        stretch.distance += s.distance;
    }
    route.time = stretch.time;
    route.distance = stretch.distance;
    route.stretchs = {stretch};
    auto place = std::make_shared<PlainPointToVisit>();
    place->idValue = 77;
    route.pois = {place};
    return route;
}

// The leg cannot begin when the step after the bus has no segment. The outdoor mode then has to
// stay off, and positions must keep reaching the engine as on any other step.
TEST_F(TurnByTurnWalk, ABusBeforeAStepWithoutSegmentStartsNothingAndPositionsGoOn) {
    const Route route = transportRoute(SpecialStep::bus, true);
    follow(route);
    walk(RouteWalker::walk(route, {.speed = 5}));
    EXPECT_FALSE(service->outdoorNavigation().modeOutdoor());
    EXPECT_TRUE(screen->outdoorModes.empty());
    // The bus step is 250 long and is walked at 5 with one position a second, so far more than ten
    // positions fall on it.
    const auto onBus = std::ranges::count_if(screen->updates, [](const auto& u) { return u.step == 1; });
    EXPECT_GT(onBus, 10) << "positions on the bus are not swallowed";
}

// Releases the fixture's strong pointer, checks that nothing else holds the engine, then posts the
// notification to show that no closure left behind reaches for it.
TEST_F(TurnByTurnWalk, TheControlsObservationEndsWithTheEngine) {
    follow(transportRoute(SpecialStep::bus));
    std::weak_ptr<TurnByTurn> weak = engine;
    engine.reset();
    owner->turnByTurn.reset();
    screen->engine.reset();
    // Tasks still queued may hold the engine for a moment, so they are run before the weak pointer
    // is checked.
    store.executor.runUntilIdle();
    EXPECT_TRUE(weak.expired()) << "the observation does not keep the engine";
    platform::NotificationCenter::defaultCenter().post(DataManager::AirportControlsChanges);
    store.executor.runUntilIdle();
}

// The legs between buildings with the framework's location service: positions outside every building reach
// the engine as the service's outdoor fixes while its outdoor mode is on, the others as the map receives
// them from the kit, on the same level ids as the graph.
class TurnByTurnLegs : public TurnByTurnWalk {
protected:
    // While the outdoor mode is on, the service takes over positions outside every building and lets only kit
    // fixes in the destination building through.
    void feed(const InLocation& location) {
        // The closure stands for the map and is handed the positions that the outdoor mode lets
        // through.
        testing::feedThroughOutdoorMode(*service, location,
                                        [this](const InLocation& at) { owner->userNewLocation(at); });
    }
    void walkLeg(const std::vector<WalkedPosition>& positions) {
        // feed() runs when a position falls due and not when the walk is scheduled, so the
        // service's mode at that moment decides the position's way.
        RouteWalker::play(positions, 1, [this](const InLocation& location) { feed(location); });
        store.executor.advanceBy(static_cast<double>(positions.size()) + 1);
    }
    // Looks in the first stretch alone and returns the step's own index, which callers also use as
    // its place in the list. Without such a step the result is -1, which they rule out first.
    static int firstStepOf(const Route& route, int special) {
        for (const auto& step : route.stretchs[0].steps)
            if (step.specialStep.contains(special)) return step.index;
        return -1;
    }
    // When the first position in that building after a moment was played.
    static double timeOfFirstIn(std::int64_t building, const std::vector<WalkedPosition>& positions, double start,
                                double after) {
        for (std::size_t i = 0; i < positions.size(); ++i) {
            // The same rule as in walk(): position 30 is played at start + 31. The comparison with
            // the given moment is strict, so a position played at that very moment is passed over.
            const double time = start + static_cast<double>(i + 1);
            if (time > after && positions[i].location.buildingID == building) return time;
        }
        // No recorded time can equal -1 here, so a missing position makes the comparison fail.
        return -1;
    }
};

TEST_F(TurnByTurnLegs, ABusLegBetweenTerminalsRunsOnTheLocationServicesOutdoorMode) {
    // To the lift in Terminal 2, past the corridor from the bus stop.
    const auto origin = placeOn(1, 101), arrivals = placeOn(2, 201);
    ASSERT_TRUE(origin && arrivals);
    // A copy, because changing the shared place would move it for the other tests too.
    auto upstairs = std::make_shared<PlainPointToVisit>(*arrivals);
    const auto graph = nlohmann::json::parse(sample().graph);
    for (const auto& feature : graph["features"])
        if (feature["properties"]["type"] == "elevator" && feature["properties"].value("building_id", "") == "2") {
            // Uses the first point of the lift's line; should several lifts match, the last in the
            // graph decides. Building and level remain those of the arrivals place.
            upstairs->lonValue = feature["geometry"]["coordinates"][0][0].get<double>();
            upstairs->latValue = feature["geometry"]["coordinates"][0][1].get<double>();
        }
    const Route route = routeFrom(at(*origin), {upstairs});
    const int bus = firstStepOf(route, SpecialStep::bus);
    ASSERT_GE(bus, 0);
    // The step after the bus names the building and floor where the leg ends, which the service
    // must report as its destination below.
    const Step& after = route.stretchs[0].steps.at(bus + 1);
    follow(route);
    auto positions = RouteWalker::walk(route, {.speed = 2});
    // Halfway along the bus ride the user's positions wander 150 m off the route.
    std::size_t firstOnBus = positions.size();
    for (std::size_t i = 0; i < positions.size(); ++i)
        if (positions[i].stepIndex == bus + 1) {
            firstOnBus = i;
            break;
        }
    // Makes sure that the displaced positions, from firstOnBus + 5 to firstOnBus + 9, exist before
    // the end of the walk.
    ASSERT_LT(firstOnBus + 10, positions.size());
    // Walks the same route at the same speed again, so the indexes found in the first walk still
    // hold; the five displaced positions are the difference.
    positions = RouteWalker::walk(route, {.speed = 2}, {{.from = firstOnBus + 5, .count = 5, .metres = 150}});
    const double start = now();
    walkLeg(positions);

    const auto& outdoor = service->outdoorNavigation();
    EXPECT_EQ(outdoor.outdoorDestBuild(), after.buildingAfter);
    EXPECT_EQ(outdoor.outdoorDestLevel(), after.floorAfter);
    EXPECT_FALSE(outdoor.isTrain());
    // One call switches the mode on and one switches it off. More would mean that the displaced
    // positions made it flicker.
    ASSERT_EQ(screen->outdoorModes.size(), 2u);
    EXPECT_TRUE(screen->outdoorModes[0].first);
    EXPECT_FALSE(screen->outdoorModes[1].first);
    // Exact equality is possible on virtual time: the mode must end in the same second in which
    // the position is played, not at the next one.
    EXPECT_EQ(screen->outdoorModes[1].second,
              timeOfFirstIn(*outdoor.outdoorDestBuild(), positions, start, screen->outdoorModes[0].second))
        << "the first position inside a building ends the leg in its own processing";
    EXPECT_TRUE(screen->recalculations.empty()) << "positions 150 m off the route stay valid";
    // With f for firstOnBus, positions f + 5 to f + 9 are played from start + f + 6 to start + f +
    // 10. The window leaves out its lower bound and includes the upper, so it holds exactly those
    // five.
    const auto offRoute = std::ranges::count_if(screen->updates, [&](const auto& u) {
        return u.time > start + static_cast<double>(firstOnBus + 5) &&
               u.time <= start + static_cast<double>(firstOnBus + 10);
    });
    EXPECT_EQ(offRoute, 5);
}

// Stops in the middle of the ride to send new controls, then plays the rest, and finally cancels
// to see which position the event carries.
TEST_F(TurnByTurnLegs, ATrainLegGivesTheServiceItsFixedPointAndCancellingEndsTheMode) {
    const auto origin = placeOn(2, 201), carPark = placeOn(3, 301);
    ASSERT_TRUE(origin && carPark);
    const Route route = routeFrom(at(*origin), {carPark});
    const int train = firstStepOf(route, SpecialStep::train);
    ASSERT_GE(train, 0);
    follow(route);
    const auto positions = RouteWalker::walk(route, {.speed = 2});
    const double start = now();
    // Schedules the whole walk but, unlike walkLeg(), leaves moving the time to the test, which
    // needs a halt on the way.
    RouteWalker::play(positions, 1, [this](const InLocation& location) { feed(location); });
    std::size_t onTrain = 0;
    while (positions[onTrain].stepIndex <= train) ++onTrain;
    // Plays up to position onTrain + 2, two beyond the first one found, so the mode has been
    // switched on by then.
    store.executor.advanceBy(static_cast<double>(onTrain + 3));

    // New control waits during the leg change nothing, though the fixed point counts as indoors.
    ASSERT_TRUE(service->outdoorNavigation().modeOutdoor());
    ASSERT_TRUE(service->userPosition() && service->userPosition()->isIndoor);
    // The shared pointer itself is kept, so the comparison below fails even if the engine swapped
    // in an equal route.
    const auto before = engine->progress().route;
    controls = AirportControls{};
    // Posted by hand because this fixture has no data manager whose refresh would do it.
    platform::NotificationCenter::defaultCenter().post(DataManager::AirportControlsChanges);
    store.executor.runUntilIdle();
    EXPECT_EQ(engine->progress().route, before);
    EXPECT_TRUE(screen->offers.empty());

    // More time than is left, since part of the walk has already been played; the surplus has
    // nothing scheduled from the walk.
    store.executor.advanceBy(static_cast<double>(positions.size()));
    const auto& outdoor = service->outdoorNavigation();
    EXPECT_EQ(outdoor.outdoorDestBuild(), route.stretchs[0].steps.at(train + 1).buildingAfter);
    ASSERT_EQ(screen->outdoorModes.size(), 2u);
    // While the mode lasted, the service answered the fixed point halfway along the train step.
    const auto& trainStep = route.stretchs[0].steps.at(train);
    // Takes the point at half the step's length and turns it from projected units back into
    // degrees, the form in which the service answers.
    const auto half =
        platform::NTEPSG3857().toWgs84(trainStep.geometry.pointToLong(trainStep.geometry.totalLong / 2)->first);
    ASSERT_TRUE(service->userPosition());
    EXPECT_NEAR(service->userPosition()->lon, half.getX(), 1e-9);
    // The fixed point belongs to no building, although it counts as indoors. This is the value the
    // cancellation event repeats below.
    EXPECT_EQ(service->userPosition()->buildingID, -1);
    EXPECT_EQ(screen->outdoorModes[1].second,
              timeOfFirstIn(*outdoor.outdoorDestBuild(), positions, start, screen->outdoorModes[0].second));

    // Runs on the main queue and waits for it, so the mode and the event can be checked straight
    // away.
    platform::DispatchQueue::main().sync([&] { engine->canceledByUser(); });
    EXPECT_FALSE(service->outdoorNavigation().modeOutdoor());
    ASSERT_EQ(sink->count("palvexa_route_user_canceled"), 1);
    EXPECT_EQ(sink->events.back().second.at("user_building_id"), platform::Value(-1));
    EXPECT_EQ(sink->events.back().second.at("user_lon"), platform::Value(half.getX()));
}

// The origin went to the calculator alone and no position is played, so the service has none to
// give. Cancelling must then leave the mode off and send no event at all, not one with blank
// coordinates.
TEST_F(TurnByTurnLegs, CancellingWithoutAPositionSendsNothing) {
    const auto origin = placeOn(1, 101), departures = placeOn(2, 202);
    ASSERT_TRUE(origin && departures);
    follow(routeFrom(at(*origin), {departures}));
    platform::DispatchQueue::main().sync([&] { engine->canceledByUser(); });
    EXPECT_FALSE(service->outdoorNavigation().modeOutdoor());
    EXPECT_EQ(sink->count("palvexa_route_user_canceled"), 0);
}

}  // namespace
}  // namespace palvexa
