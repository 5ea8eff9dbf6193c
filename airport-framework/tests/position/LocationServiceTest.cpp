// The location service on virtual time: its start, permission, background and foreground, heading
// and kit callbacks, and a walk of kit fixes through the sample airport.
#include <fstream>
#include <sstream>
#include <type_traits>

#include <gtest/gtest.h>

#include "Common/Console.h"
#include "Common/ReadApiSettings.h"
#include "Network/ServerObjects/LitleAirportServiceResult.h"
#include "NetworkRest/OBNServices.h"
#include "Position/MultisourceLocation.h"
#include "SampleAirport.h"
#include "platform/foundation/DeviceState.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/ManualExecutor.h"
#include "platform/foundation/Reachability.h"
#include "platform/map/NTMapBounds.h"
#include "platform/sensors/LocationHardware.h"
#include "platform/testing/HardwareSandbox.h"
#include "platform/testing/ScratchFolder.h"
#include "platform/testing/TestServer.h"

namespace palvexa {
namespace {

using platform::AuthorizationStatus;
using platform::LocationHardware;

// Takes the place of the positioning kit: it notes what the service asks for and hands fixes to
// the delegate when a test says so.
struct ScriptedKit : KitLocationSource {
    // Held weakly, so the kit does not keep the service alive. After the service is gone,
    // deliver() finds no delegate and does nothing.
    std::weak_ptr<KitLocationDelegate> delegate;
    std::vector<OBNLocationRequest> requests;
    bool lastAskedForCache = false;  // copies of a request drop the flag
    int removals = 0;
    bool running = false;

    void setDelegate(std::weak_ptr<KitLocationDelegate> d) override { delegate = std::move(d); }
    void requestLocationUpdates(const OBNLocationRequest& request) override {
        requests.push_back(request);
        lastAskedForCache = request.useLocationsCache;
        running = true;
    }
    // A restart shows up as one more removal with running true again, since a new request follows
    // the removal. A plain stop leaves running false.
    void removeUpdates() override {
        ++removals;
        running = false;
    }
    // A fix as the kit delivers it to its delegate, on the main queue.
    void deliver(double lon, double lat, const std::string& building, const std::string& floor, int quality = 1,
                 bool indoor = true) {
        // This helper takes longitude first, but the kit's coordinate takes latitude first, so the
        // two are swapped here.
        auto point = std::make_shared<OBNPoint>(OBNCoordinate2D{lat, lon}, building);
        point->floorIdentifier = floor;
        point->isOutdoor = !indoor;
        // The 4.5 is the accuracy that the walk test expects to find in the resulting position.
        OBNLocation fix(0, point, 0, 0, quality, 4.5f, "kit");
        // The delegate is called before deliver() returns, so a test can check the position on the
        // next line. The walk test calls this from a block that is already on the main queue, so
        // the call also has to work when nested.
        platform::DispatchQueue::main().sync([&] {
            if (auto d = delegate.lock()) d->kitDidUpdateLocation(fix);
        });
    }
};

struct RecordingMap : LocationMapScreen {
    std::vector<InLocation> locations;
    std::vector<float> headings;
    int bluetoothMessages = 0;
    void userNewLocation(const InLocation& location) override { locations.push_back(location); }
    void userNewHeading(float heading) override { headings.push_back(heading); }
    // Adds one for a message about Bluetooth and nothing for a message about location.
    void messageNeedPermisionBluetoothOrLocation(bool isBlue) override { bluetoothMessages += isBlue; }
};

// Gives an empty string for a file that cannot be opened; the error then shows up in whoever
// parses the text.
std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The open airport as the product's store holds it, taken from the sample airport's mapping answer.
OpenAirport openAirportOf(const SampleAirport& sample) {
    // Building the airport from the mapping answer keeps it consistent with what the test server
    // later sends for the same sample.
    const auto mapping = LitleAirportServiceResult::decode(readFile(sample.mappingFile));
    OpenAirport airport{sample.icao, std::vector<AirportBuilding>{}, {}};
    for (const auto& lite : mapping.buildings) {
        // The ids arrive as text, and std::stoll throws on text that does not start with a number.
        // The airport's id comes first and the kit's second, each in its own type so that they
        // cannot be swapped.
        AirportBuilding building{AirportBuildingId{std::stoll(lite.id)}, KitBuildingId{std::stoll(lite.orbena_id)}, {}};
        // The mapping is keyed by the kit's floor and holds the airport's level, the reverse of
        // the order in which an AirportLevel is built.
        for (const auto& [kitFloor, level] : lite.levels)
            building.levels.push_back({AirportLevelId{std::stoll(level)}, KitFloorId{std::stoll(kitFloor)}});
        // The building is added whether or not it has an outline. Without one it gets no entry in
        // outlines, and centreOf() would throw for it.
        airport.buildings->push_back(building);
        if (lite.geofence && lite.geofence->geometry)
            airport.outlines[building.idBuilding.value()] = lite.geofence->geometry;
    }
    return airport;
}

class LocationServiceTest : public ::testing::Test {
protected:
    platform::testing::ScratchFolder folder;
    platform::ManualExecutor executor;
    platform::testing::HardwareSandbox sandbox;
    // The order of these members matters: the folder must exist before the sample is written into
    // it, and the airport below is built from the sample's files.
    SampleAirport sample =
        writeSampleAirport((folder.path() / "airport").string() + "/", SampleAirportOptions::standard());
    std::optional<OpenAirport> airport = openAirportOf(sample);
    std::shared_ptr<ScriptedKit> kit = std::make_shared<ScriptedKit>();
    std::shared_ptr<RecordingMap> map = std::make_shared<RecordingMap>();
    // What the service sees as the current map, kept apart from map itself: a test can set it to
    // null to act as if no map were open and still read what map recorded.
    std::shared_ptr<RecordingMap> shownMap = map;
    int geofenceAsks = 0;
    int liteRecords = 0;
    // Kept so that a test can follow the loading of the record that the service asked for.
    std::shared_ptr<AirportLite> liteRecord;
    OBNKitSettings kitSettings;
    std::shared_ptr<MultisourceLocation> service;
    std::vector<std::string> consoleLines;

    // The service's neighbours, reading and counting through the fields above.
    struct AirportData : LocationAirportData {
        // Holds a reference to the fixture instead of a copy, so airport.reset() in a test takes
        // effect at the service's next question.
        explicit AirportData(LocationServiceTest& test) : test(test) {}
        std::optional<OpenAirport> openAirport() const override { return test.airport; }
        // Counts the request and answers it within the call, with a session for today and an empty
        // list of geofences. The service still stores the session in a later turn of the main
        // queue, which the walk test checks.
        void currentGeofence(const std::string& icao, std::function<void(GeofenceManager)> completion) override {
            ++test.geofenceAsks;
            GeofenceManager session;
            session.icao = icao;
            session.session = todayShortString(0);
            session._geofences = std::vector<Geofence>{};
            completion(session);
        }
        // The count lets tests verify that one record is reused across fixes and that none is
        // created when it is not needed.
        std::shared_ptr<AirportLite> makeAirportLite() override {
            ++test.liteRecords;
            return test.liteRecord = AirportLite::make();
        }
        LocationServiceTest& test;
    };
    struct Screens : LocationScreens {
        explicit Screens(LocationServiceTest& test) : test(test) {}
        std::shared_ptr<LocationMapScreen> sharedMap() const override { return test.shownMap; }
        LocationServiceTest& test;
    };
    struct Credentials : KitCredentials {
        explicit Credentials(LocationServiceTest& test) : test(test) {}
        OBNKitSettings kitSettings() const override { return test.kitSettings; }
        LocationServiceTest& test;
    };

    // Some tests call this again for every case, so it renews the service, the kit, the map and
    // the counters instead of relying on a fresh fixture. The airport is not restored here.
    void SetUp() override {
        consoleLines.clear();
        Console::setSink([this](const std::string& line) { consoleLines.push_back(line); });
        LocationHardware::shared().setAuthorization(AuthorizationStatus::authorizedWhenInUse);
        // The kit's credentials outlive a single service; without this a key from an earlier case
        // could pass for one that the current case supplied.
        OBNServices::clearAllData();
        kit = std::make_shared<ScriptedKit>();
        map = shownMap = std::make_shared<RecordingMap>();
        geofenceAsks = liteRecords = 0;
        kitSettings.apiKey = std::string(64, 'a');
        kitSettings.email = "walker@airport.test";
        service = MultisourceLocation::make({kit, std::make_shared<AirportData>(*this),
                                             std::make_shared<Screens>(*this), std::make_shared<Credentials>(*this)});
    }
    void TearDown() override {
        // The service goes first, so that lines it writes while closing down still have a sink.
        // The sink captures this fixture and must be taken out before the fixture is destroyed.
        service.reset();
        Console::setSink(nullptr);
    }

    // Brings the service into its running state. The three calls share one turn of the main queue,
    // so the first permission report, which comes in a later turn, already finds that the service
    // may ask for permission.
    void start() {
        onMain([&] {
            service->becomeLocationManagerDelegate();
            service->setRequestIfNeed(true);
            service->startServices();
        });
        executor.runUntilIdle();
    }
    // The service is main-queue only, as are the app's state changes that reach it.
    static void onMain(const platform::Task& task) { platform::DispatchQueue::main().sync(task); }
    // Changes the state on the main queue and returns when the change has been made, so the
    // service's reaction can be checked right away.
    static void setAppState(platform::Application::State state) {
        onMain([state] { platform::Application::shared().setState(state); });
    }
    // A point of the building's outline, in its middle.
    std::pair<double, double> centreOf(std::int64_t idBuilding) const {
        // This is the middle of the bounding box, with x as longitude and y as latitude. The
        // lookup throws if the building has no outline.
        const auto centre = airport->outlines.at(idBuilding)->getBounds().getCenter();
        return {centre.getX(), centre.getY()};
    }
    const SampleAirportBuilding& terminal() const { return sample.buildings.front(); }
    // The first level of the terminal that the kit knows, with its kit floor.
    std::pair<std::int64_t, std::string> kitLevel(std::size_t nth = 0) const {
        // Counts just the levels that have a kit floor; -1 marks a level without one. With kit
        // floors {-1, 40, 41}, nth = 0 gives the second level with "40" and nth = 1 the third with
        // "41".
        std::size_t seen = 0;
        for (std::size_t i = 0; i < terminal().levelIds.size(); ++i) {
            if (terminal().kitFloorIds[i] == -1) continue;
            if (seen++ == nth) return {terminal().levelIds[i], std::to_string(terminal().kitFloorIds[i])};
        }
        // Fails loudly if the sample has too few mapped floors, instead of returning a pair that
        // would make later checks misleading.
        throw std::runtime_error("the terminal has too few kit floors");
    }
};

TEST_F(LocationServiceTest, AWalkOfKitFixesThroughTheAirportBecomesPositionsUploadsAndTheHostDictionary) {
    start();
    const auto [lon, lat] = centreOf(terminal().id);

    // Three fixes in one turn of the main queue: the session asked for is stored after it.
    onMain([&] {
        // Outside the terminals the kit's own values reach the host.
        kit->deliver(lon, lat - 0.05, "-1", "-1", 0, false);
        ASSERT_TRUE(service->userPosition());
        EXPECT_EQ(service->userPosition()->status, InLocation::Status::outdoor);
        auto host = service->userLastPos();
        ASSERT_TRUE(host);
        EXPECT_EQ(host->at(PositionKey::buildingId), platform::Value("-1"));
        EXPECT_TRUE(host->count(PositionKey::longitude) && host->count(PositionKey::latitude) &&
                    host->count(PositionKey::isIndoor) && host->count(PositionKey::floorId));
        // The key is left out altogether while there is no heading, so the host does not receive
        // an invented direction.
        EXPECT_FALSE(host->count(PositionKey::bearing));  // no heading yet

        // Inside the kit's building and floors: the airport's building and level, through the mapping.
        for (std::size_t floor = 0; floor < 2; ++floor) {
            // Two different floors in the same place, so the level must come from the kit's floor
            // and not from the outline alone.
            const auto [levelId, kitFloor] = kitLevel(floor);
            kit->deliver(lon, lat, sample.kitBuildingId, kitFloor, 1);
            const auto position = service->userPosition();
            ASSERT_TRUE(position);
            EXPECT_EQ(position->status, InLocation::Status::indoor);
            EXPECT_EQ(position->buildingID, terminal().id);
            EXPECT_EQ(position->floorLevel, levelId);
            EXPECT_EQ(position->indoorLocHighQuality, true);
            EXPECT_FLOAT_EQ(static_cast<float>(position->accurancy.value_or(0)), 4.5f);
            EXPECT_EQ(map->locations.back(), *position);
        }
        // Indoor fixes leave the host's dictionary as the last outdoor one left it.
        EXPECT_EQ(service->userLastPos(), host);
        // Three fixes but two records: the outdoor fix is not uploaded.
        ASSERT_EQ(service->postObjec()->data().size(), 2u);
        const auto& record = service->postObjec()->data().back();
        EXPECT_EQ(record.airport_code, sample.icao);
        EXPECT_EQ(record.building_id, std::to_string(terminal().id));
        // The last record belongs to the second pass of the loop, hence level number 1 counted
        // from zero. It holds the airport's level id and not the kit's floor.
        EXPECT_EQ(record.level, std::to_string(kitLevel(1).first));
        EXPECT_TRUE(record.routing_module);
        EXPECT_FALSE(record.routing_mode);

        // Every fix without a session asked for one; the session is stored on the main queue.
        EXPECT_EQ(geofenceAsks, 3);
        EXPECT_FALSE(service->geofenceManager());
    });
    executor.runUntilIdle();
    ASSERT_TRUE(service->geofenceManager());
    EXPECT_EQ(service->geofenceManager()->icao, sample.icao);
    kit->deliver(lon, lat, sample.kitBuildingId, kitLevel().second);
    // The fourth fix finds the stored session for this airport and asks for nothing, so the count
    // stays at three.
    EXPECT_EQ(geofenceAsks, 3);

    // Inside the outline on a floor the kit does not map: inside the building, nothing uploaded.
    kit->deliver(lon, lat, sample.kitBuildingId, "999999");
    // "Inside" is weaker than "indoor": the outline gives the building, but there is no level for
    // this floor.
    EXPECT_EQ(service->userPosition()->status, InLocation::Status::inside);
    EXPECT_EQ(service->userPosition()->buildingID, terminal().id);
    EXPECT_FALSE(service->userPosition()->floorLevel);
    // Two records from the walk and one from the fix after the session was stored; the fix without
    // a known floor adds none.
    EXPECT_EQ(service->postObjec()->data().size(), 3u);
    // The fix without a usable floor starts the count that can lead to a restart of the kit.
    EXPECT_EQ(service->orbenaOutdoorInSide(), 1);
}

TEST_F(LocationServiceTest, FixesStuckInsideATerminalWithoutAFloorRestartTheKitOutsideARoute) {
    start();
    setAppState(platform::Application::State::Active);
    onMain([&] { service->enterInForegroundMode(); });
    const auto [lon, lat] = centreOf(terminal().id);
    // The count may reach 61 without any effect. The next fix passes the limit, which stops the
    // kit, starts it again and sets the count back to zero.
    for (int i = 0; i < 61; ++i) kit->deliver(lon, lat, "-1", "-1");
    EXPECT_EQ(kit->removals, 0);
    EXPECT_EQ(service->orbenaOutdoorInSide(), 61);
    kit->deliver(lon, lat, "-1", "-1");
    EXPECT_EQ(kit->removals, 1);
    // Tells a restart from a stop: the removal was followed by a new request.
    EXPECT_TRUE(kit->running);
    EXPECT_EQ(service->orbenaOutdoorInSide(), 0);

    // During a route only the count starts again.
    service->setModeRouteOff(false);
    for (int i = 0; i < 62; ++i) kit->deliver(lon, lat, "-1", "-1");
    EXPECT_EQ(kit->removals, 1);
    EXPECT_EQ(service->orbenaOutdoorInSide(), 0);
}

TEST_F(LocationServiceTest, BackgroundStopsBothSourcesAndSavesTheGeofenceSessionOutsideARoute) {
    start();
    // Going to the background first makes the return to the active state a real change, which is
    // what starts the sources.
    setAppState(platform::Application::State::Background);
    setAppState(platform::Application::State::Active);  // foreground: the kit and the platform start
    ASSERT_FALSE(kit->requests.empty());
    const auto& request = kit->requests.back();
    EXPECT_EQ(request.buildingID, "");
    EXPECT_TRUE(request.useGps);
    EXPECT_TRUE(kit->lastAskedForCache);
    EXPECT_EQ(request.outdoorLocationOptions->buildingDetector, OBNOutdoorLocationOptions::kOBNBLE);
    EXPECT_TRUE(request.outdoorLocationOptions->useGeofencesInBuildingSelector);
    EXPECT_EQ(request.realtimeUpdateInterval(), 1800);
    EXPECT_TRUE(service->clLocationManager()->isUpdatingLocation());
    EXPECT_TRUE(service->clLocationManager()->isUpdatingHeading());

    const auto [lon, lat] = centreOf(terminal().id);
    // A fix is needed to obtain a geofence session; without one there would be nothing to save
    // when the app goes to the background.
    kit->deliver(lon, lat, sample.kitBuildingId, kitLevel().second);
    executor.runUntilIdle();
    ASSERT_TRUE(service->geofenceManager());

    setAppState(platform::Application::State::Background);
    EXPECT_FALSE(kit->running);
    EXPECT_FALSE(service->clLocationManager()->isUpdatingLocation());
    EXPECT_FALSE(service->clLocationManager()->isUpdatingHeading());
    // The session moves from memory to storage: the service no longer holds one, while the saved
    // copy has the same airport code.
    EXPECT_FALSE(service->geofenceManager());
    ASSERT_TRUE(GeofenceManager::saved());
    EXPECT_EQ(GeofenceManager::saved()->icao, sample.icao);

    // Following a route, the sources keep running in the background and the session stays.
    setAppState(platform::Application::State::Active);
    // The earlier session was given up in the background, so a new fix has to fetch one before the
    // route begins. Otherwise the last check could not show that it is kept.
    kit->deliver(lon, lat, sample.kitBuildingId, kitLevel().second);
    executor.runUntilIdle();
    service->setModeRouteOff(false);
    // Earlier stops are already in the count, so the comparison is with this value and not with
    // zero.
    const int removals = kit->removals;
    setAppState(platform::Application::State::Background);
    EXPECT_EQ(kit->removals, removals);
    EXPECT_TRUE(kit->running);
    EXPECT_TRUE(service->clLocationManager()->isUpdatingLocation());
    EXPECT_TRUE(service->geofenceManager());
}

TEST_F(LocationServiceTest, ThePermissionDecidesWhatStarts) {
    // One permission state together with the wish to ask for it, and what the service should
    // report and start as a result.
    struct Case {
        const char* name;
        AuthorizationStatus status;
        bool requestIfNeed;
        LocationStatus expected;
        bool kitStarted;
    };
    const Case cases[] = {
        {"fresh install, not asked to request", AuthorizationStatus::notDetermined, false, LocationStatus::notRequest,
         false},
        {"fresh install, asked to request", AuthorizationStatus::notDetermined, true, LocationStatus::available, true},
        {"granted earlier", AuthorizationStatus::authorizedWhenInUse, false, LocationStatus::available, true},
        {"denied", AuthorizationStatus::denied, false, LocationStatus::denied, false},
        {"restricted", AuthorizationStatus::restricted, true, LocationStatus::denied, false},
    };
    for (const auto& c : cases) {
        // Gives every case a new service and kit. It also grants the permission, so the case's own
        // status has to be set after it.
        SetUp();
        LocationHardware::shared().setAuthorization(c.status);
        // Set before the service becomes the delegate, because the first report decides whether to
        // ask the user.
        service->setRequestIfNeed(c.requestIfNeed);
        onMain([&] { service->becomeLocationManagerDelegate(); });  // the first report follows
        executor.runUntilIdle();
        EXPECT_EQ(service->locationAvailable(), c.expected) << c.name;
        EXPECT_EQ(kit->running, c.kitStarted) << c.name;
        // The manager stays without a delegate in just one combination: the permission is
        // undecided and the service was not told to ask.
        EXPECT_EQ(service->clLocationManager()->delegate() != nullptr,
                  c.status != AuthorizationStatus::notDetermined || c.requestIfNeed)
            << c.name;
        if (c.expected == LocationStatus::notRequest) {
            // As long as nothing has been requested, the kit does not receive its key either.
            EXPECT_EQ(OBNServices::APIKey(), std::nullopt) << c.name;
        }
    }
    // A grant after a denial starts the sources without starting the services again.
    SetUp();
    // The denial is reported first, so the later grant arrives as a change at a service that has
    // already turned down the start.
    LocationHardware::shared().setAuthorization(AuthorizationStatus::denied);
    onMain([&] { service->becomeLocationManagerDelegate(); });
    executor.runUntilIdle();
    LocationHardware::shared().setAuthorization(AuthorizationStatus::authorizedWhenInUse);
    executor.runUntilIdle();
    EXPECT_EQ(service->locationAvailable(), LocationStatus::available);
    // Exactly one request: none from the denial and one from the grant. A second would mean that
    // the kit was started twice.
    EXPECT_EQ(kit->requests.size(), 1u);
}

TEST_F(LocationServiceTest, TheKitGetsItsCredentialsFromTheSettingsOnly) {
    start();
    EXPECT_EQ(OBNServices::APIKey(), kitSettings.apiKey);
    EXPECT_EQ(OBNServices::email(), kitSettings.email);

    // Clears the key stored by the first start, so the empty result below shows that nothing else
    // supplies one.
    SetUp();
    kitSettings.apiKey.reset();  // no key configured: nothing built in takes its place
    start();
    EXPECT_EQ(OBNServices::APIKey(), std::nullopt);
}

// Runs the service through its paths that write to the console and searches every line for the
// configured key, the e-mail and the header built from them. The cases include a refused e-mail
// and a missing key, where error messages are likely to quote their input.
TEST_F(LocationServiceTest, NoCredentialReachesTheConsole) {
    struct Case {
        const char* name;
        std::optional<std::string> apiKey;
        std::optional<std::string> email;
    };
    const Case cases[] = {
        {"taken", "k3y-of-the-walker-7d41c2", "walker@airport.test"},
        {"e-mail refused", "k3y-of-the-walker-7d41c2", "walker-at-airport"},
        {"no key", std::nullopt, "walker@airport.test"},
    };
    for (const auto& c : cases) {
        // Restores the sink and empties the collected lines, so each case searches its own output.
        // The settings are changed after it because it fills in default ones.
        SetUp();
        kitSettings.apiKey = c.apiKey;
        kitSettings.email = c.email;
        start();
        // The header is taken while this case's credentials are in place; it may carry them in
        // another form, so it is searched for as well.
        const auto authorization = OBNServices::authHeader();
        // The rest of a run's console lines: fixes, the kit's errors and states, a session saved.
        const auto [lon, lat] = centreOf(terminal().id);
        kit->deliver(lon, lat, sample.kitBuildingId, kitLevel().second);
        executor.runUntilIdle();
        // Both callbacks are made directly, since the scripted kit does not produce errors or
        // state changes by itself.
        onMain([&] {
            service->kitDidFailWithError(
                KitLocationError{OBNLocationErrorCode::bluetoothUnauthorized, "not authorized"});
            service->kitDidUpdateState(OBNLocationStateStarted);
        });
        setAppState(platform::Application::State::Background);

        // Without any output the search below would pass without having checked anything.
        EXPECT_FALSE(consoleLines.empty()) << c.name;
        for (const auto& secret : {c.apiKey, c.email, authorization}) {
            // An empty string is found at the start of every line, so searching for one would
            // report a leak that does not exist.
            if (!secret || secret->empty()) continue;
            for (const auto& line : consoleLines)
                EXPECT_EQ(line.find(*secret), std::string::npos) << c.name << ": " << line;
        }
        // Takes the sink out after each case; the next SetUp() installs it again. The framework
        // calls TearDown() once more at the end, which finds the service already released.
        TearDown();
    }
}

TEST_F(LocationServiceTest, HeadingsAreStoredNegatedWithinHalfATurnOnceThereIsAPosition) {
    start();
    // Sent before the first fix: a heading without a position is dropped and not kept for later.
    LocationHardware::shared().updateHeading({45, 45});
    executor.runUntilIdle();
    EXPECT_FALSE(service->lastTrueHeading());

    const auto [lon, lat] = centreOf(terminal().id);
    kit->deliver(lon, lat, sample.kitBuildingId, kitLevel().second);
    // Each at least the heading filter away from the one before.
    const std::pair<double, float> cases[] = {{90, -90}, {180, -180}, {0, 0}, {180.5, 179.5f}, {270, 90}};
    // The heading is negated and, when that falls below -180, raised by 360. So 90 gives -90 and
    // 180 gives -180, while 180.5 becomes -180.5 and then 179.5, and 270 becomes -270 and then 90.
    for (const auto& [trueHeading, stored] : cases) {
        LocationHardware::shared().updateHeading({trueHeading, trueHeading});
        executor.runUntilIdle();
        ASSERT_TRUE(service->lastTrueHeading()) << trueHeading;
        EXPECT_FLOAT_EQ(*service->lastTrueHeading(), stored) << trueHeading;
        // The map receives the converted value as well, not the heading that the hardware
        // reported.
        EXPECT_FLOAT_EQ(map->headings.back(), stored) << trueHeading;
    }
    // The host's dictionary now carries the bearing.
    kit->deliver(lon, lat - 0.05, "-1", "-1", 0, false);
    // An outdoor fix is used because indoor fixes with an open airport do not refresh this
    // dictionary.
    EXPECT_TRUE(service->userLastPos()->count(PositionKey::bearing));
}

TEST_F(LocationServiceTest, OnlyTheBluetoothPermissionErrorChangesTheService) {
    onMain([&] {
        // Bluetooth being switched off and a callback without an error both leave the flag as it
        // was, and the map shows no message.
        service->kitDidFailWithError(KitLocationError{OBNLocationErrorCode::bluetoothOff, "off"});
        service->kitDidFailWithError(std::nullopt);
    });
    EXPECT_TRUE(service->bluetoothAvaible());
    EXPECT_EQ(map->bluetoothMessages, 0);
    // The flag must not depend on a map being open. The recording map stays at zero messages
    // because the service can no longer reach it.
    shownMap = nullptr;  // no map controller: the flag still drops
    onMain([&] {
        service->kitDidFailWithError(KitLocationError{OBNLocationErrorCode::bluetoothUnauthorized, "not authorized"});
    });
    EXPECT_FALSE(service->bluetoothAvaible());
    EXPECT_EQ(map->bluetoothMessages, 0);
}

TEST_F(LocationServiceTest, OutdoorFixesComeFromThePlatformUntilTheKitTakesOverInTheDestination) {
    start();
    const auto [lon, lat] = centreOf(terminal().id);
    const auto [levelId, kitFloor] = kitLevel();
    onMain([&] {
        // From here on the service takes its positions from the platform, and the kit's fixes
        // serve to detect the arrival in the given building.
        service->startOutdoorNavModeWithDestination(platform::NTMapPos(lon, lat), terminal().id, levelId,
                                                    OutdoorLegKind::withoutFixPoint, std::nullopt);
    });
    platform::Location outside;
    // The difference of 0.0001 degrees of latitude is small enough to tell the platform's fix
    // apart from the kit fixes delivered at the centre itself.
    outside.coordinate = {lat - 0.0001, lon};  // about 11 m from the entrance
    outside.horizontalAccuracy = 8;
    LocationHardware::shared().updateLocations({outside});
    executor.runUntilIdle();
    ASSERT_TRUE(service->userPosition());
    EXPECT_DOUBLE_EQ(service->userPosition()->lat, lat - 0.0001);
    // The platform knows no buildings, so the position carries -1 even this close to the terminal.
    EXPECT_EQ(service->userPosition()->buildingID, -1);
    // Read from the service instead of written as a number, so the loop follows a changed buffer
    // length.
    const int buffer = service->outdoorNavigation().outdoorBuffer();

    // Kit fixes in the destination are swallowed until the buffer is passed; the next one is used.
    for (int i = 0; i <= buffer; ++i) kit->deliver(lon, lat, sample.kitBuildingId, kitFloor);
    // The loop runs from zero up to and including the buffer, so it delivers one fix more than its
    // length: with a buffer of 4 these are five fixes, and the sixth ends the outdoor mode.
    EXPECT_TRUE(service->outdoorNavigation().modeOutdoor());
    // The swallowed fixes leave no upload records either, so the one record at the end belongs to
    // the fix that ended the outdoor mode.
    EXPECT_TRUE(service->postObjec()->data().empty());
    kit->deliver(lon, lat, sample.kitBuildingId, kitFloor);
    EXPECT_FALSE(service->outdoorNavigation().modeOutdoor());
    EXPECT_EQ(service->userPosition()->floorLevel, levelId);
    EXPECT_EQ(service->postObjec()->data().size(), 1u);
}

TEST_F(LocationServiceTest, WithoutAnOpenAirportAFixOutsideTheKitBuildingsOnlyRefreshesTheHostDictionary) {
    // Done before the start, so the service has no open airport at any time in this test.
    airport.reset();
    start();
    kit->deliver(-3.5, 40.4, "-1", "-1", 0, false);
    // The fix names no kit building, so there is nothing to look up and no light record is
    // created.
    EXPECT_EQ(liteRecords, 0);
    EXPECT_FALSE(service->userPosition());
    ASSERT_TRUE(service->userLastPos());
    EXPECT_EQ(service->userLastPos()->at(PositionKey::buildingId), platform::Value("-1"));
}

TEST_F(LocationServiceTest, WithoutAnOpenAirportTheLightRecordMapsKitFixesForTheHostAndTheUploads) {
    platform::TestServer readApi;
    // The path ends in the kit's building id: without an open airport, that id from the fix is
    // what the service has to find the airport by.
    readApi.answer("GET", "/api/v1/airports/orbena/mapping/" + sample.kitBuildingId,
                   platform::ScriptedAnswer(200, readFile(sample.mappingFile)));
    // The reachability is set by hand so that the request does not depend on the network of the
    // machine running the test.
    platform::Reachability::setNetworkStatus(platform::NetworkStatus::ReachableViaWiFi);
    ReadApiSettings settings;
    // Points the read API at the local server. The settings are shared by the whole process, which
    // is why the test puts default ones back at its end.
    settings.development = {readApi.url("/api"), "loopback-signing-secret"};
    ReadApiSettings::use(settings);
    const auto [lon, lat] = centreOf(terminal().id);
    const auto [levelId, kitFloor] = kitLevel();
    airport.reset();
    start();

    // The first fix asks for the mapping; until it is in, the host gets the kit's values.
    kit->deliver(lon, lat, sample.kitBuildingId, kitFloor);
    ASSERT_EQ(liteRecords, 1);
    EXPECT_EQ(service->userLastPos()->at(PositionKey::buildingId), platform::Value(sample.kitBuildingId));
    // The answer comes over a real connection, so the test waits for the record's status with an
    // upper limit instead of draining the queue once.
    ASSERT_TRUE(executor.runUntil([&] { return liteRecord->snapshot().status == AirportLite::Status::ready; }, 20));

    // The same fix as before now gives the airport's ids, so the difference comes from the loaded
    // mapping alone.
    kit->deliver(lon, lat, sample.kitBuildingId, kitFloor);
    const auto host = service->userLastPos();
    EXPECT_EQ(host->at(PositionKey::buildingId), platform::Value(std::to_string(terminal().id)));
    EXPECT_EQ(host->at(PositionKey::floorId), platform::Value(std::to_string(levelId)));
    // One record after two fixes: the first came before the mapping was there and was not uploaded
    // with the kit's ids.
    ASSERT_EQ(service->postObjec()->data().size(), 1u);
    EXPECT_EQ(service->postObjec()->data()[0].airport_code, sample.icao);
    EXPECT_EQ(service->postObjec()->data()[0].level, std::to_string(levelId));
    EXPECT_FALSE(service->userPosition());  // the map's position waits for an open airport
    executor.runUntilIdle();
    // The light record supplies the airport code, which is enough to obtain a session although no
    // airport is open.
    EXPECT_TRUE(service->geofenceManager());

    kit->deliver(lon, lat, sample.kitBuildingId, "999999");  // a floor the mapping does not know
    // A floor missing from the mapping is passed to the host as "-99", not as the kit's own floor
    // id, which could be mistaken for a level of the airport.
    EXPECT_EQ(service->userLastPos()->at(PositionKey::floorId), platform::Value("-99"));
    // The building is still the same, so the loaded record is reused.
    EXPECT_EQ(liteRecords, 1);
    ReadApiSettings::use(ReadApiSettings());
}

// Squares one degree wide; the two buildings of a shared kit building stand on the same square.
// The airport's and the kit's ids of a building or a floor are not interchangeable.
static_assert(std::is_constructible_v<AirportBuilding, AirportBuildingId, KitBuildingId>);
// Swapped arguments must not compile; with plain integers the mistake would show up only as a
// wrong building at run time.
static_assert(!std::is_constructible_v<AirportBuilding, KitBuildingId, AirportBuildingId>);
// Bare integers are refused as well, so every caller has to say whose id it passes.
static_assert(!std::is_constructible_v<AirportBuilding, std::int64_t, std::int64_t>);
static_assert(std::is_constructible_v<AirportLevel, AirportLevelId, KitFloorId>);
static_assert(!std::is_constructible_v<AirportLevel, KitFloorId, AirportLevelId>);
static_assert(!std::is_constructible_v<AirportLevel, std::int64_t, std::int64_t>);

TEST(AirportBuildingsTest, TheKitFloorChoosesBetweenTerminalsThatShareAKitBuilding) {
    // Builds a square from (west, 0) to (west + 1, 1) with its four corners and no repeated
    // closing point.
    auto square = [](double west) {
        platform::NTMapPosVector ring;
        // The first corner names std::pair because the list's type is taken from it; the other
        // corners in braces follow that type.
        for (auto [x, y] : {std::pair{west, 0.0}, {west + 1, 0.0}, {west + 1, 1.0}, {west, 1.0}}) ring.add({x, y});
        return std::make_shared<platform::NTMultiPolygonGeometry>(
            std::vector{std::make_shared<platform::NTPolygonGeometry>(ring)});
    };
    const auto building = [](std::int64_t id, std::vector<std::pair<std::int64_t, std::int64_t>> levels) {
        // All the buildings made here get kit building 5, so the kit's building id cannot tell
        // them apart.
        AirportBuilding made{AirportBuildingId{id}, KitBuildingId{5}, {}};
        for (const auto& [level, kitFloor] : levels)
            made.levels.push_back({AirportLevelId{level}, KitFloorId{kitFloor}});
        return made;
    };
    const auto first = building(17, {{170, 16698}, {171, 100}});
    const auto second = building(19, {{190, 200}});
    // Has a level with the same kit floor as the first building but stands five degrees away, so
    // the floor alone must not decide either.
    const auto elsewhere = building(21, {{210, 16698}});
    OpenAirport airport{
        "LEBL", std::vector{first, second, elsewhere}, {{17, square(0)}, {19, square(0)}, {21, square(5)}}};
    // Building 19 is put first on purpose: a result of 17 then has to come from the floor and not
    // from the order of the list.
    const std::vector candidates{second, first, elsewhere};

    struct Case {
        double lon;
        std::optional<std::int64_t> floor;
        std::optional<std::int64_t> expected;
    };
    const Case lebl[] = {{0.5, 200, 19},          {0.5, 16698, 17}, {0.5, 100, 19},
                         {0.5, std::nullopt, 19}, {5.5, 16698, 21}, {9.5, 200, std::nullopt}};
    // At longitude 0.5 both 17 and 19 contain the point. Floor 16698 picks 17, while 200, 100 and
    // a missing floor give 19, although 100 is also listed under 17. At 5.5 just building 21
    // contains the point, and at 9.5 none does.
    for (const auto& c : lebl) {
        const auto floor = c.floor ? std::optional(KitFloorId{*c.floor}) : std::nullopt;
        const auto found = airport.resolveBuildingIn(candidates, c.lon, 0.5, floor);
        EXPECT_EQ(found ? std::optional(found->idBuilding.value()) : std::nullopt, c.expected) << c.lon;
    }
    airport.icao = "TEST";  // elsewhere the first building whose outline holds the fix wins
    // The same point and floor gave 17 under the code "LEBL". With another code the floor is not
    // consulted, and 19 wins as the first candidate.
    EXPECT_EQ(airport.resolveBuildingIn(candidates, 0.5, 0.5, KitFloorId{16698})->idBuilding, AirportBuildingId{19});
    EXPECT_EQ(airport.buildingContainsPoint(5.5, 0.5)->idBuilding, AirportBuildingId{21});
    // The outlines cover longitudes 0 to 1 and 5 to 6, so 3 lies in the gap and the result is
    // empty, not the nearest building.
    EXPECT_FALSE(airport.buildingContainsPoint(3, 0.5));
}

}  // namespace
}  // namespace palvexa
