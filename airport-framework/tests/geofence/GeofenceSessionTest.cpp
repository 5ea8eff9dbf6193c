// The geofence session: walking through an airport's geofences, the repetition rules over
// sessions and days, daily windows, and who gets the message.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "FixtureAirports.h"
#include "GeofenceRows.h"
#include "Model/Geofence/GeofenceManager.h"
#include "Network/ServerObjects/ServerGeofence.h"
#include "SampleAirport.h"
#include "platform/foundation/Dates.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/map/NTGeoJSONGeometryReader.h"
#include "platform/store/PersistentContainer.h"

namespace palvexa {
namespace {

// Stands for the map screen and the host's closure.
class RecordingAudience : public GeofenceAudience {
public:
    // The defaults describe a host without a map that shows whatever it is offered.
    bool mapController = false;
    bool mapVisible = false;
    bool hostShows = true;
    std::vector<std::string> offeredToHost;

    bool hasMapController() const override { return mapController; }
    bool isMapScreenVisible() const override { return mapVisible; }
    bool enterInGeofenceAction(const GeofenceNew& message) override {
        // The name is recorded before the answer, so an offer that the host declines appears in
        // the list too.
        offeredToHost.push_back(message.name());
        return hostShows;
    }
};

// The ring starts at the south-west corner, runs counterclockwise and ends where it began. For
// example, square(5, 0, 1) covers x from 5 to 6 and y from 0 to 1.
std::string square(double west, double south, double side) {
    std::ostringstream text;
    text << R"({"type":"MultiPolygon","coordinates":[[[[)" << west << ',' << south << "],[" << west + side << ','
         << south << "],[" << west + side << ',' << south + side << "],[" << west << ',' << south + side << "],["
         << west << ',' << south << "]]]]}";
    return text.str();
}

class GeofenceSession : public ::testing::Test, public testing::StoredAirportsStore {
protected:
    std::shared_ptr<RecordingAudience> audience = std::make_shared<RecordingAudience>();
    testing::StoredGeofenceLoader loader{importContext};
    // Members are initialised in declaration order and this one reads audience and loader, so it
    // must stay below them. The pointer to the container has a deleter that does nothing, because
    // the store base keeps owning the container.
    std::shared_ptr<GeofenceServices> services = std::make_shared<GeofenceServices>(GeofenceServices{
        // The store outlives every session of the test.
        std::shared_ptr<platform::PersistentContainer>(container.get(), [](auto*) {}), importContext, loader.loader(),
        audience});
    std::vector<std::string> posted;
    // The notification's object is a pointer to the geofence, so its name is copied while the
    // notification is being handled.
    platform::ObserverToken observer = platform::NotificationCenter::defaultCenter().addObserver(
        Geofence::reached, nullptr, [this](const platform::Notification& notification) {
            posted.push_back(static_cast<const Geofence*>(notification.object)->name);
        });

    // The observer captures this fixture, so it has to be removed before the fixture is gone.
    ~GeofenceSession() override { platform::NotificationCenter::defaultCenter().removeObserver(observer); }

    // Moves the executor's clock, from which the code under test takes both the session's day and
    // the time of day.
    void at(const std::string& utc) { executor.clock().setSecondsSince1970(*platform::dates::parseIso8601(utc)); }

    void store(const std::vector<testing::GeofenceRow>& rows, const std::string& icao = "QXYZ") {
        importContext->performAndWait([&] {
            for (const auto& row : rows) testing::insertGeofenceRow(*importContext, icao, row);
            ASSERT_TRUE(importContext->save());
        });
    }

    // The completion writes to a local variable, so the executor must run it before this method
    // returns. If it never comes, the check fails and the test goes on with an empty session
    // instead of dereferencing nothing.
    GeofenceManager start(const std::string& icao = "QXYZ") {
        std::optional<GeofenceManager> built;
        GeofenceManager::currentGeofence(icao, services, [&](GeofenceManager session) { built = std::move(session); });
        executor.runUntilIdle();
        EXPECT_TRUE(built);
        return built.value_or(GeofenceManager{});
    }

    // Offers the position and answers the names delivered to the host, then lets the store settle.
    std::vector<std::string> visit(GeofenceManager& session, GeofencePosition position) {
        // The list is emptied first, so the answer covers this visit alone, including offers that
        // the host declined.
        audience->offeredToHost.clear();
        session.checkNewLocation(position);
        executor.runUntilIdle();
        return audience->offeredToHost;
    }
};

using Names = std::vector<std::string>;

TEST_F(GeofenceSession, WalkingThroughTheSampleAirportDeliversEachMessageAsItsRuleAllows) {
    const auto airport = writeSampleAirport((scratch.path() / "airport").string(), SampleAirportOptions::standard());
    std::ifstream file(airport.geofencingFile);
    const auto answer = ServerGeofence::decode(std::string(std::istreambuf_iterator<char>(file), {}));
    // The sample airport's own file is decoded into stored rows, so names, windows and rules come
    // from there and not from this test.
    std::vector<testing::GeofenceRow> rows;
    std::vector<std::pair<std::string, GeofencePosition>> walk;  // each geofence's name and middle
    for (const auto& feature : answer.features) {
        rows.push_back({feature.id, feature.name, feature.level, feature.category, feature.frequency,
                        feature.geometryText(), feature.startTime, feature.endTime, feature.poi_id});
        // The centre of the bounding box serves as a position inside the geofence; this needs
        // shapes that contain their own centre.
        const auto middle =
            platform::NTGeoJSONGeometryReader().readGeometry(feature.geometryText())->getBounds().getCenter();
        // The level belongs to the position, because a geofence on another floor is not delivered.
        walk.push_back({feature.name, {middle.getX(), middle.getY(), feature.level}});
    }
    store(rows, airport.icao);
    const auto walkThrough = [&](GeofenceManager& session) {
        Names heard;
        for (const auto& [name, position] : walk)
            for (const auto& delivered : visit(session, position)) heard.push_back(delivered);
        return heard;
    };

    at("2026-12-17T09:00:00Z");
    auto session = start(airport.icao);
    EXPECT_EQ(walkThrough(session), (Names{"Entrada T1", "Vestíbulo de salidas", "Promoción café", "Sala VIP",
                                           "Aparcamiento", "Mercado T2"}));
    EXPECT_EQ(walkThrough(session), Names{}) << "each rule holds within the session";

    // Back from background the same day: only the "always" geofences come back.
    at("2026-12-17T20:30:00Z");
    // The saved session is from the same day and all six geofences were spent in it, so the loader
    // lets through only the "always" rows. At 20:30 the lounge's message, which ends at 21:00, is
    // still allowed.
    session = start(airport.icao);
    EXPECT_EQ(walkThrough(session), (Names{"Entrada T1", "Sala VIP", "Aparcamiento"}));

    // The next day everything comes back but the once-ever one; the café's morning window has passed
    // and the VIP lounge's message ends at 21:00.
    at("2026-12-18T21:30:00Z");
    // On a new day no live ids are passed, so the loader leaves out only rows marked never to show
    // again. Of the six, the market is gone for good, and the café and the lounge are outside
    // their windows, which leaves three.
    session = start(airport.icao);
    EXPECT_EQ(walkThrough(session), (Names{"Entrada T1", "Vestíbulo de salidas", "Aparcamiento"}));
    EXPECT_TRUE(posted.empty()) << "no map screen: nothing is posted";
}

TEST_F(GeofenceSession, TheMapBannerCountsADeliveryOnlyWhenAMapScreenShowsIt) {
    store({{1, "Puerta", 100, "operational", "only-once-per-visit", square(0, 0, 1)}});
    at("2026-12-17T09:00:00Z");
    auto session = start();
    // The audience changes after the session was built, and the session must ask it anew at each
    // check.
    audience->mapController = true;
    const GeofencePosition inside{0.5, 0.5, 100};

    EXPECT_EQ(visit(session, inside), Names{}) << "the host's closure is not asked once a map controller exists";
    // The notification is posted although no map screen is visible, but that does not spend the
    // geofence, so the next visit can post it again.
    EXPECT_EQ(posted, Names{"Puerta"});
    audience->mapVisible = true;
    visit(session, inside);
    visit(session, inside);
    // Three visits give two posts: the first was not on screen, the second was and spent the
    // geofence, the third found nothing left.
    EXPECT_EQ(posted, (Names{"Puerta", "Puerta"})) << "shown once on screen, then spent";

    // The host declining leaves the geofence live.
    store({{2, "Puerta", 100, "operational", "only-once-per-visit", square(0, 0, 1)}}, "QABC");
    // Another airport gives a fresh session with its own unspent row, so the map deliveries above
    // have no influence here.
    session = start("QABC");
    audience->mapController = false;
    audience->hostShows = false;
    // The three visits are declined, accepted and spent, in that order. Only the accepted one uses
    // up the once-per-visit rule.
    EXPECT_EQ(visit(session, inside), Names{"Puerta"});
    audience->hostShows = true;
    EXPECT_EQ(visit(session, inside), Names{"Puerta"});
    EXPECT_EQ(visit(session, inside), Names{});
}

TEST_F(GeofenceSession, OneCheckDeliversAGeofenceOnceAndEveryOverlappingOneOfItsCategory) {
    // The two squares overlap between 1 and 2 on both axes, so the position 1.5, 1.5 lies in both
    // polygons of the one geofence.
    const std::string twoPolygons =
        R"({"type":"MultiPolygon","coordinates":[[[[0,0],[2,0],[2,2],[0,2],[0,0]]],[[[1,1],[3,1],[3,3],[1,3],[1,1]]]]})";
    store({{1, "Doble", 100, "operational", "always", twoPolygons},
           {2, "Oferta A", 100, "commercial", "oncePerCategoryAndVisit", square(0, 0, 4)},
           {3, "Oferta B", 100, "commercial-parking", "oncePerCategoryAndVisit", square(0, 0, 4)},
           {4, "Oferta C", 100, "commercial", "oncePerCategoryAndVisit", square(0, 0, 4)},
           {5, "Otra planta", 101, "operational", "always", square(0, 0, 4)}});
    at("2026-12-17T09:00:00Z");
    auto session = start();

    // Without a level nothing matches and nothing is spent, as the full list on the next line
    // shows.
    EXPECT_EQ(visit(session, {1.5, 1.5, std::nullopt}), Names{}) << "no floor level";
    // Offers A and C share a once-per-category rule and still both arrive, so the category is
    // closed only after the whole check and not in the middle of it.
    EXPECT_EQ(visit(session, {1.5, 1.5, 100}), (Names{"Doble", "Oferta A", "Oferta B", "Oferta C"}));
    EXPECT_EQ(visit(session, {1.5, 1.5, 100}), Names{});
    // This point is outside both squares of "Doble" but inside the three offers, which stay silent
    // because they are spent. "Otra planta" covers it too, but on level 101.
    EXPECT_EQ(visit(session, {3.9, 3.9, 100}), Names{});
    ASSERT_TRUE(session._geofences);
    // "Otra planta" has the same category as "Doble" and survives, because an "always" delivery
    // spends only that geofence and not its category.
    ASSERT_EQ(session._geofences->size(), 1u) << "each delivery spends only its own category";
    EXPECT_EQ(session._geofences->front().name, "Otra planta");
}

TEST_F(GeofenceSession, AOncePerCategoryDeliveryStopsItsCategoryAlsoForGeofencesReachedLater) {
    // The squares lie apart at x 0 to 1, 5 to 6 and 10 to 11, so each position below is inside
    // exactly one geofence.
    store({{1, "Oferta A", 100, "commercial", "oncePerCategoryAndVisit", square(0, 0, 1)},
           {2, "Oferta C", 100, "commercial", "always", square(5, 0, 1)},
           {3, "Parking", 100, "commercial-parking", "always", square(10, 0, 1)}});
    at("2026-12-17T09:00:00Z");
    auto session = start();

    EXPECT_EQ(visit(session, {0.5, 0.5, 100}), Names{"Oferta A"});
    // "Oferta C" has the rule "always" and was never delivered itself. The rule of "Oferta A"
    // removed it, because that rule applies to the whole category.
    EXPECT_EQ(visit(session, {5.5, 0.5, 100}), Names{}) << "its category is spent for the visit";
    EXPECT_EQ(visit(session, {10.5, 0.5, 100}), Names{"Parking"}) << "another category is not";
}

TEST_F(GeofenceSession, DailyWindowsIncludeTheirBoundsAndWrapAcrossMidnight) {
    const auto inWindow = [&](std::optional<std::string> start, std::optional<std::string> end,
                              const std::string& now) {
        at("2026-12-17T" + now + "Z");
        Geofence geofence;
        geofence.starTime = std::move(start);
        geofence.endTime = std::move(end);
        // The check needs only the clock and the two times, so an empty session will do.
        return GeofenceManager{}.evaluateGeofence(geofence);
    };
    // A start later than the end means a window across midnight: 22:00 to 02:00 contains 23:30 and
    // 01:00 but not 12:00. A missing start opens the window from the beginning of the day, a
    // missing end keeps it open until the day is over, and both bounds count as inside.
    const struct {
        std::optional<std::string> start, end;
        std::string now;
        bool inside;
    } cases[] = {
        {"08:00:00", "20:00:00", "07:59:59", false},  {"08:00:00", "20:00:00", "08:00:00", true},
        {"08:00:00", "20:00:00", "20:00:00", true},   {"08:00:00", "20:00:00", "20:00:01", false},
        {"22:00:00", "02:00:00", "23:30:00", true},   {"22:00:00", "02:00:00", "01:00:00", true},
        {"22:00:00", "02:00:00", "12:00:00", false},  {std::nullopt, "21:00:00", "21:00:01", false},
        {"05:00:00", std::nullopt, "23:59:59", true}, {std::nullopt, std::nullopt, "00:00:00", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(inWindow(c.start, c.end, c.now), c.inside)
            << c.start.value_or("-") << " to " << c.end.value_or("-") << " at " << c.now;
}

TEST_F(GeofenceSession, OnlyTodaysSavedSessionOfTheSameAirportIsRestoredAndOneLoadRunsAtATime) {
    store({{1, "Puerta", 100, "operational", "only-once-per-visit", square(0, 0, 1)},
           {2, "Tienda", 100, "commercial", "always", square(0, 0, 1)}});
    at("2026-12-17T09:00:00Z");
    auto session = start();
    visit(session, {0.5, 0.5, 100});
    EXPECT_EQ(*loader.lastLive, std::nullopt);
    // The one visit delivered both geofences, so the saved list of live ids is empty but present.
    const auto saved = GeofenceManager::saved();
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->session, "12/17/26");
    EXPECT_EQ(saved->icao, "QXYZ");
    EXPECT_EQ(saved->liveGeofences, std::vector<std::int64_t>{});

    start();
    // An empty list here, and not nullopt, is what proves that the saved session was used.
    EXPECT_EQ(*loader.lastLive, std::vector<std::int64_t>{}) << "today, same airport: restored";
    start("QABC");
    EXPECT_EQ(*loader.lastLive, std::nullopt) << "another airport: a new session";
    // Only about fifteen hours have passed since the first session; what counts is the date, not
    // the time elapsed.
    at("2026-12-18T00:00:01Z");
    start();
    EXPECT_EQ(*loader.lastLive, std::nullopt) << "another day: a new session";

    // A second request while the first is being built is dropped.
    int completions = 0;
    const int loadsBefore = *loader.calls;
    // Both requests are made before the executor runs, so the first is still being built when the
    // second arrives. The second is dropped and not queued: its completion never runs.
    GeofenceManager::currentGeofence("QXYZ", services, [&](GeofenceManager) { ++completions; });
    GeofenceManager::currentGeofence("QXYZ", services, [&](GeofenceManager) { ++completions; });
    executor.runUntilIdle();
    EXPECT_EQ(*loader.calls - loadsBefore, 1);
    EXPECT_EQ(completions, 1);
    // The flag is static and must be false again once the session is built, or every later request
    // would be dropped as well.
    EXPECT_FALSE(GeofenceManager::evaluating);

    // These two bytes are not valid JSON, so reading the saved session answers nothing instead of
    // failing.
    platform::UserDefaults::standard().setData(GeofenceManager::savedKey, {'{', 'x'});
    EXPECT_FALSE(GeofenceManager::saved());
}

}  // namespace
}  // namespace palvexa
