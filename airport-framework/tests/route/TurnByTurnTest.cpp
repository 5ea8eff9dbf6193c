// The turn-by-turn engine on the sample airport, on virtual time, with the real calculator: a walk
// from the user through a stop to a gate, positions off the route, the faster-route offer, the bus and
// train legs and the user's cancellation. Positions come from the route walker through a test owner's
// `userNewLocation`, which forwards them to the engine as the map controller does.
#include <cmath>

#include <gtest/gtest.h>

#include "Analytics/_IndoorAnalytics.h"
#include "FixtureAirports.h"
#include "Model/DataManager.h"
#include "Model/RouteModel/RouteCalculator.h"
#include "Model/RouteModel/TurnByTurn.h"
#include "Model/_Airport.h"
#include "RouteWalker.h"
#include "SampleRoutePlaces.h"
#include "platform/foundation/FileLocations.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/map/NTEPSG3857.h"

namespace palvexa {
namespace {

using testing::RouteWalker;
using testing::WalkedPosition;

const SampleRoutePlaces& sample() {
    static const auto* places =
        new SampleRoutePlaces(SampleRoutePlaces::generate(SampleAirportOptions::withBuildingsInGraph()));
    return *places;
}

double now() { return platform::clock().secondsSinceBoot(); }

// The navigation screen's part: every call with the main queue's time; the end of a stretch is
// acknowledged at once, as the user would.
struct RecordingScreen : TurnByTurnDelegate {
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
    std::weak_ptr<TurnByTurn> engine;

    void updateRouteInfoIn(const PointInRoute& point, int step, const OutdoorInfo& info,
                           const RouteProgress& progress) override {
        updates.push_back({point, step, info, progress, now()});
    }
    void showOutdoorMode(bool outdoor) override { outdoorModes.emplace_back(outdoor, now()); }
    void recalculating(const RouteProgress&) override { recalculations.push_back(now()); }
    void endOfStretchRoute(int index) override {
        stretchEnds.emplace_back(index, now());
        // After the last stretch the screen ends guidance instead.
        platform::onMain([weak = engine, index] {
            const auto e = weak.lock();
            if (e && index + 1 < static_cast<int>(e->progress().route->stretchs.size())) e->setPause(false);
        });
    }
    void shorterRouteAvailable(double saved, std::function<void(bool)> decide) override {
        offers.push_back(saved);
        decide(acceptOffer);
    }
};

// The map controller's part: records the drawing asked and forwards positions to the engine.
struct NavigationOwner : DrawingNavigation {
    std::weak_ptr<TurnByTurn> turnByTurn;
    int clearings = 0;
    std::vector<PointInRoute> drawn;
    std::vector<std::pair<InLocation, bool>> markers;

    void deleteRoutesAfterRecalculate() override { ++clearings; }
    void drawRoute(std::shared_ptr<const Route>, const PointInRoute& position) override { drawn.push_back(position); }
    void positionInRoute(const InLocation& location, bool isOutdoor) override {
        markers.emplace_back(location, isOutdoor);
    }
    void userNewLocation(const InLocation& location) {
        if (const auto engine = turnByTurn.lock()) engine->locReceive(location);
    }
};

struct FakeLocationService : LocationService {
    std::optional<InLocation> position;
    struct Start {
        platform::NTMapPos pos;
        std::int64_t building, level, kind;
        std::optional<InLocation> fixPos;
    };
    std::vector<Start> starts;
    int cancels = 0;
    std::optional<InLocation> userPosition() const override { return position; }
    void startOutdoorNavModeWithDestination(const platform::NTMapPos& pos, std::int64_t builID, std::int64_t levelID,
                                            std::int64_t kind, std::optional<InLocation> fixPos) override {
        starts.push_back({pos, builID, levelID, kind, fixPos});
    }
    void cancelOutdoorNavMode() override { ++cancels; }
};

struct RecordingSink : AnalyticsSink {
    std::vector<std::pair<std::string, platform::Value::Dictionary>> events;
    void logEvent(const std::string& name, const platform::Value::Dictionary& parameters) override {
        events.emplace_back(name, parameters);
    }
    int count(const std::string& name) const {
        return static_cast<int>(std::ranges::count_if(events, [&](const auto& e) { return e.first == name; }));
    }
};

class TurnByTurnWalk : public ::testing::Test {
protected:
    ::palvexa::testing::StoredAirportsStore store;
    std::shared_ptr<_Airport> airport;
    std::optional<AirportControls> controls;
    std::shared_ptr<RouteCalculator> calculator;
    std::shared_ptr<FakeLocationService> locations = std::make_shared<FakeLocationService>();
    std::shared_ptr<RecordingScreen> screen = std::make_shared<RecordingScreen>();
    std::shared_ptr<NavigationOwner> owner = std::make_shared<NavigationOwner>();
    std::shared_ptr<RecordingSink> sink = std::make_shared<RecordingSink>();
    std::shared_ptr<TurnByTurn> engine;

    void SetUp() override {
        SampleRoutePlaces::writeAirportFolder(platform::FileLocations::libraryFolder() / "TEST", sample().graph,
                                              sample().config);
        store.view->performAndWait([&] {
            airport = _Airport::insertInto(*store.view);
            airport->saveOrUpdateFromService(sample().airportAnswer);
        });
        calculator = std::make_shared<RouteCalculator>("TEST", calculatorSources());
        _IndoorAnalytics::registerSink(sink);
    }
    void TearDown() override { _IndoorAnalytics::registerSink(nullptr); }

    RouteCalculator::Sources calculatorSources() {
        RouteCalculator::Sources sources;
        sources.openAirport = [this] { return airport; };
        sources.openAirportControls = [this] { return controls; };
        return sources;
    }

    TurnByTurn::Sources engineSources() {
        TurnByTurn::Sources sources;
        sources.airportControls = [this] { return controls; };
        sources.airportIcao = [] { return std::string("TEST"); };
        sources.makeCalculator = [this](const std::string& icao) {
            return std::make_unique<RouteCalculator>(icao, calculatorSources());
        };
        return sources;
    }

    std::shared_ptr<PlainPointToVisit> placeOn(std::int64_t building, std::int64_t level, int nth = 0) const {
        for (const auto& place : sample().places)
            if (place->building() == building && place->level() == level && nth-- == 0) return place;
        return nullptr;
    }

    static InLocation at(const PointToVisit& place) {
        return InLocation{place.lon(),   place.lat(), true, place.building(),
                          place.level(), true,        3.0,  InLocation::Status::indoor};
    }

    Route routeFrom(const InLocation& origin, PointsToVisit places) {
        std::optional<Route> found;
        calculator->routeFrom(origin, std::move(places), {0}, [&](bool ok, std::optional<Route> route, bool) {
            if (ok) found = std::move(route);
        });
        store.executor.runUntilIdle();
        if (!found) throw std::runtime_error("no route");
        return *found;
    }

    void follow(const Route& route) {
        engine = TurnByTurn::make(route, calculator, locations, engineSources());
        engine->setDelegate(screen);
        engine->setMapVController(owner);
        screen->engine = engine;
        owner->turnByTurn = engine;
        engine->start();
        store.executor.runUntilIdle();
    }

    void walk(const std::vector<WalkedPosition>& positions) {
        RouteWalker::play(positions, 1, [this](const InLocation& location) { owner->userNewLocation(location); });
        store.executor.advanceBy(static_cast<double>(positions.size()) + 1);
    }
};

TEST_F(TurnByTurnWalk, AWalkThroughAStopToAGateMatchesEveryPositionAndEndsEachStretch) {
    const auto origin = placeOn(1, 0), stop = placeOn(1, 1), gate = placeOn(1, 2);
    ASSERT_TRUE(origin && stop && gate);
    const Route route = routeFrom(at(*origin), {stop, gate});
    ASSERT_EQ(route.stretchs.size(), 2u);
    locations->position = at(*origin);
    follow(route);
    ASSERT_EQ(screen->updates.size(), 1u);
    EXPECT_EQ(screen->updates[0].step, -1) << "guidance starts";
    EXPECT_EQ(owner->clearings, 1);

    const auto positions = RouteWalker::walk(route, {.speed = 1.2, .lateralNoise = 0});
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
        const auto near = [&](int stretch) {
            return positions[i].location.floorLevel == route.stretchs[stretch].steps.back().geometry.levelID &&
                   std::hypot(pos.getX() - endOf(stretch).getX(), pos.getY() - endOf(stretch).getY()) < 15;
        };
        if (positions[i].stretchIndex == 0 && near(0)) nearFirstEnd.push_back(i);
        if (positions[i].stretchIndex == 1 && near(1)) nearSecondEnd.push_back(i);
    }
    ASSERT_GE(nearFirstEnd.size(), 3u);
    ASSERT_FALSE(nearSecondEnd.empty());
    // Matching runs in single precision, so a position right at 15 m may count either way.
    EXPECT_EQ(screen->stretchEnds[0].first, 0);
    EXPECT_NEAR(screen->stretchEnds[0].second, start + static_cast<double>(nearFirstEnd[2] + 1), 1);
    EXPECT_EQ(screen->stretchEnds[1].first, 1);
    EXPECT_NEAR(screen->stretchEnds[1].second, start + static_cast<double>(nearSecondEnd[0] + 1), 1);

    for (const auto& update : screen->updates) {
        if (update.step < 0) continue;
        const std::size_t i = static_cast<std::size_t>(update.time - start) - 1;
        const auto pos = projection.fromWgs84({positions[i].location.lon, positions[i].location.lat});
        EXPECT_LT(std::hypot(pos.getX() - update.point.pos.getX(), pos.getY() - update.point.pos.getY()), 15) << i;
        EXPECT_EQ(update.step, update.point.stepIndex);
        // Past the first stretch's end the user is already on the next one.
        if (positions[i].stretchIndex == update.point.stretchIndex)
            EXPECT_NEAR(update.step, positions[i].stepIndex, 1) << "position " << i;
        EXPECT_EQ(update.point.stretchIndex, update.progress.currentStretchIndex);
    }
    ASSERT_EQ(sink->count("palvexa_route_finished"), 1);
    const auto& finished = sink->events.back().second;
    EXPECT_EQ(finished.at("eventCategory"), platform::Value("ruta"));
    EXPECT_EQ(finished.at("eventAction"), platform::Value("finalizada"));
    EXPECT_EQ(finished.at("icao"), platform::Value("TEST"));
    EXPECT_EQ(finished.at("destination_poi_id"), platform::Value(gate->idPoi()));
    EXPECT_EQ(finished.count("user_lon"), 0u);
    EXPECT_TRUE(engine->pause()) << "finished guidance stays paused until the screen ends it";
}

TEST_F(TurnByTurnWalk, TheSixthUnusablePositionInARowRecalculatesFromTheUser) {
    const auto origin = placeOn(1, 0), destination = placeOn(1, 0, 3);
    const Route route = routeFrom(at(*origin), {destination});
    locations->position = at(*origin);
    follow(route);
    auto positions = RouteWalker::walk(route);
    positions.resize(10);
    // Outdoors nothing ever recalculates; then the user turns up on another floor.
    for (int i = 0; i < 8; ++i) {
        positions.push_back(positions[9]);
        positions.back().location.isIndoor = false;
        positions.back().location.floorLevel = 2;
    }
    positions.push_back(positions[9]);  // back on the route: the count starts again
    for (int i = 0; i < 6; ++i) {
        positions.push_back(positions[9]);
        positions.back().location.floorLevel = 2;
    }
    RouteWalker::play(positions, 1, [this](const InLocation& location) { owner->userNewLocation(location); });
    store.executor.advanceBy(24);
    EXPECT_TRUE(screen->recalculations.empty()) << "outdoors, and five unusable indoor positions, change nothing";
    const auto updatesBefore = screen->updates.size();
    store.executor.advanceBy(2);
    ASSERT_EQ(screen->recalculations.size(), 1u);
    EXPECT_EQ(sink->count("palvexa_route_recalculate"), 1);
    const auto& event = sink->events.back().second;
    EXPECT_EQ(event.at("eventAction"), platform::Value("recalculada"));
    EXPECT_EQ(event.at("user_level_id"), platform::Value(2));
    EXPECT_EQ(event.at("destination_poi_id"), platform::Value(destination->idPoi()));
    const auto taken = engine->progress();
    EXPECT_NE(*taken.route, route);
    EXPECT_EQ(taken.route->firstPointInRoute().levelID, 2) << "the new route starts where the user is";
    ASSERT_GT(screen->updates.size(), updatesBefore);
    EXPECT_EQ(screen->updates.back().step, -1) << "guidance restarts on the new route";
    EXPECT_EQ(owner->clearings, 2);
}

// A hand-made route near the sample airport: a corridor in building 1, a bus (or train) leg outside,
// a link to building 2 and a corridor there.
Route transportRoute(int kind, bool linkWithoutSegment = false) {
    const platform::NTEPSG3857 projection;
    const auto base = projection.fromWgs84({-3.6, 40.49});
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
        s.time = s.distance;
        s.buildingAfter = building;
        return s;
    };
    Stretch stretch;
    stretch.steps = {step(0, 0, 50, 1, 0), step(1, 50, 300, -1, kind), step(2, 300, 310, -1, 0),
                     step(3, 310, 360, 2, 0)};
    stretch.steps[2].buildingAfter = 2;
    stretch.steps[2].floorAfter = 0;
    if (linkWithoutSegment) stretch.steps[2].geometry.points.resize(1);
    Route route;
    route.isUserOrigin = true;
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

TEST_F(TurnByTurnWalk, ABusLegStartsTheOutdoorModeAndTheFirstPositionInsideEndsIt) {
    const Route route = transportRoute(SpecialStep::bus);
    follow(route);
    auto positions = RouteWalker::walk(route, {.speed = 5}, {{.from = 20, .count = 5, .metres = 150}});
    walk(positions);
    ASSERT_EQ(locations->starts.size(), 1u);
    const auto& started = locations->starts[0];
    EXPECT_EQ(started.building, 2);
    EXPECT_EQ(started.level, 0);
    EXPECT_EQ(started.kind, SpecialStep::bus);
    EXPECT_FALSE(started.fixPos);
    const auto entrance =
        platform::NTEPSG3857().toWgs84(*route.stretchs[0].steps[2].geometry.pointFirstPlusDiferencial());
    EXPECT_NEAR(started.pos.getX(), entrance.getX(), 1e-9);
    EXPECT_NEAR(started.pos.getY(), entrance.getY(), 1e-9);

    ASSERT_EQ(screen->outdoorModes.size(), 2u);
    EXPECT_TRUE(screen->outdoorModes[0].first);
    EXPECT_FALSE(screen->outdoorModes[1].first);
    EXPECT_TRUE(screen->recalculations.empty()) << "150 m off the route during the leg stays valid";
    // The leg ends with the first position inside building 2, in its own processing.
    std::size_t firstInside = 0;
    for (std::size_t i = 0; i < positions.size(); ++i)
        if (positions[i].location.buildingID == 2) {
            firstInside = i;
            break;
        }
    const double start = screen->updates.front().time;
    EXPECT_DOUBLE_EQ(screen->outdoorModes[1].second, start + static_cast<double>(firstInside + 1));
    const auto during = std::ranges::count_if(
        screen->updates, [&](const auto& u) { return u.time >= start + 21 && u.time <= start + 25; });
    EXPECT_EQ(during, 5) << "the positions 150 m off the route each update the screen";
}

TEST_F(TurnByTurnWalk, ATrainLegFixesThePositionHalfwayAlongTheTrain) {
    const Route route = transportRoute(SpecialStep::train);
    follow(route);
    walk(RouteWalker::walk(route, {.speed = 5}));
    ASSERT_EQ(locations->starts.size(), 1u);
    const auto& fix = locations->starts[0].fixPos;
    ASSERT_TRUE(fix);
    const auto half = platform::NTEPSG3857().toWgs84(route.stretchs[0].steps[1].geometry.pointToLong(125)->first);
    EXPECT_NEAR(fix->lon, half.getX(), 1e-9);
    EXPECT_EQ(fix->buildingID, -1);
    EXPECT_EQ(fix->floorLevel, 0);
    EXPECT_TRUE(fix->isIndoor);
    EXPECT_EQ(locations->starts[0].kind, SpecialStep::train);
}

TEST_F(TurnByTurnWalk, ABusBeforeAStepWithoutSegmentStartsNothingAndPositionsGoOn) {
    const Route route = transportRoute(SpecialStep::bus, true);
    follow(route);
    walk(RouteWalker::walk(route, {.speed = 5}));
    EXPECT_TRUE(locations->starts.empty());
    EXPECT_TRUE(screen->outdoorModes.empty());
    const auto onBus = std::ranges::count_if(screen->updates, [](const auto& u) { return u.step == 1; });
    EXPECT_GT(onBus, 10) << "positions on the bus are not swallowed";
}

TEST_F(TurnByTurnWalk, CancellingReportsOnlyWithAKnownPosition) {
    follow(transportRoute(SpecialStep::bus));
    engine->canceledByUser();
    EXPECT_EQ(locations->cancels, 1);
    EXPECT_EQ(sink->count("palvexa_route_user_canceled"), 0);
    locations->position = InLocation{-3.6, 40.49, true, 1, 0};
    engine->canceledByUser();
    EXPECT_EQ(locations->cancels, 2);
    ASSERT_EQ(sink->count("palvexa_route_user_canceled"), 1);
    const auto& event = sink->events.back().second;
    EXPECT_EQ(event.at("eventAction"), platform::Value("cancelada"));
    EXPECT_EQ(event.at("user_building_id"), platform::Value(1));
    EXPECT_EQ(event.at("user_lon"), platform::Value(-3.6));
    EXPECT_EQ(event.at("destination_poi_id"), platform::Value(77));
}

TEST_F(TurnByTurnWalk, TheControlsObservationEndsWithTheEngine) {
    follow(transportRoute(SpecialStep::bus));
    std::weak_ptr<TurnByTurn> weak = engine;
    engine.reset();
    owner->turnByTurn.reset();
    screen->engine.reset();
    store.executor.runUntilIdle();
    EXPECT_TRUE(weak.expired()) << "the observation does not keep the engine";
    platform::NotificationCenter::defaultCenter().post(DataManager::AirportControlsChanges);
    store.executor.runUntilIdle();
}

}  // namespace
}  // namespace palvexa
