// The module facade against recording neighbours and a stored sample of airports.
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "Common/Console.h"
#include "Common/Constants.h"
#include "FixtureAirports.h"
#include "Model/_AiCategory.h"
#include "Model/_Airport.h"
#include "Module/DefaultNeighbours.h"
#include "Module/IndoorModule.h"
#include "Common/ReadApiSettings.h"
#include "Common/SharedLinkSettings.h"
#include "Common/SharedPositionAddress.h"
#include "ModuleSandbox.h"
#include "ModuleNeighboursFakes.h"
#include "Network/DownloadProtocol.h"
#include "Network/LangParameter.h"
#include "platform/foundation/Bundle.h"
#include "ViewControllers/SearchViewControllers/MainSearchViewController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/NavigationController.h"

namespace palvexa {
namespace {

using platform::Value;
using platform::ui::NavigationController;
using platform::ui::ViewController;

// The airport code is lower case on purpose: the tests expect the map to load QXYZ. Building 10
// and level 100 are ones that airport has, so they survive the lookup.
constexpr const char* kLink = "https://share.example.test/s/position?icao=qxyz&lon=1.5&lat=2.5&bid=10&lid=100&tsd=1";

// Sets up a module whose data, location, flight and screen neighbours are fakes that record calls,
// over a store with QXYZ ready and QABC half downloaded. Work is queued on a manual executor, so a
// test acts, checks that nothing has happened yet, runs the executor and checks again. The link
// settings are process-wide and are put back afterwards.
class Facade : public ::testing::Test, public testing::StoredAirportsStore {
protected:
    Facade() {
        // The changes are made and saved inside one block on the import context; until the
        // executor has run, the follow-up work of the save is still pending.
        importContext->performAndWait([&] {
            testing::insertFixtureAirports(*importContext);
            markAirport("QXYZ", true, true);
            markAirport("QABC", true, false);  // its cartography archive is still downloading
            ASSERT_TRUE(importContext->save());
        });
        executor.runUntilIdle();
        // The fake needs the context to run its completions there and to tell whether it was on
        // that queue.
        flightTickets->importContext = importContext;
        SharedLinkSettings links;
        // The test links use this host, so without it the module would have no allowed host to
        // match them against.
        links.allowedHosts = {"share.example.test"};
        SharedLinkSettings::use(links);
        // Registered under this fixture's address and capturing it, so the destructor must remove
        // it; otherwise a later notification would call into a destroyed object.
        platform::NotificationCenter::defaultCenter().addObserver(
            this, [&](const auto&) { ++flightNotifications; }, IndoorModule::FlightUpdateInfoNotification);
    }
    // Undoes the two process-wide changes of the constructor, the observer and the link settings.
    ~Facade() override {
        platform::NotificationCenter::defaultCenter().removeObserver(this);
        SharedLinkSettings::use(savedLinks_);
    }

    // Sets both cache flags on the airport whose code matches exactly; an unknown code changes
    // nothing. It does not save, so the caller has to, and callers run it inside a block on the
    // import context.
    void markAirport(const std::string& icao, bool poisCached, bool fileDownload) {
        const auto airports = importContext->fetch(_Airport::fetchRequest());
        ASSERT_TRUE(airports);
        for (const auto& airport : *airports) {
            if (airport->icao() != icao) continue;
            airport->poisCached = poisCached;
            airport->fileDownload = fileDownload;
        }
    }

    // Copies the shared pointers, so every module built from the result talks to the same fakes
    // and their records add up within a test.
    ModuleNeighbours neighbours() { return {dataManager, location, flightTickets, screens}; }

    // A navigation stack with the host's own screens.
    std::shared_ptr<NavigationController> hostNavigation() {
        // Two screens, hostHome below hostList. Tests rely on that count to tell an untouched
        // stack from a replaced one.
        auto navigation = std::make_shared<NavigationController>(hostHome);
        navigation->pushViewController(hostList, false);
        return navigation;
    }

    // Members are initialised in order of declaration, so the fakes and the sandbox have to stand
    // above the module, which takes them in its initialiser.
    std::shared_ptr<testing::FakeDataManager> dataManager =
        std::make_shared<testing::FakeDataManager>(view, importContext);
    std::shared_ptr<testing::FakeLocationService> location = std::make_shared<testing::FakeLocationService>();
    std::shared_ptr<testing::FakeFlightTickets> flightTickets = std::make_shared<testing::FakeFlightTickets>();
    std::shared_ptr<testing::FakeScreens> screens = std::make_shared<testing::FakeScreens>();
    testing::ModuleSandbox sandbox;  // a fresh process module for each test
    IndoorModule module{neighbours()};
    std::shared_ptr<ViewController> hostHome = std::make_shared<ViewController>();
    std::shared_ptr<ViewController> hostList = std::make_shared<ViewController>();
    int flightNotifications = 0;

private:
    // Initialised before the constructor body runs, so it holds the settings from before the
    // fixture replaced them.
    SharedLinkSettings savedLinks_ = SharedLinkSettings::current();
};

// The first start finds no stored catalogue and requests one. The second runs with the ready flag
// set and must not ask again. The argument is passed on to requestIfNeed, and only true also
// starts the services.
TEST_F(Facade, StartDownloadsTheMissingCatalogueAndReadiesTheLocationService) {
    module.start(false);
    EXPECT_EQ(dataManager->catalogueRequests, 1);
    EXPECT_EQ(location->calls, (std::vector<std::string>{"delegate", "requestIfNeed false"}));

    platform::UserDefaults::standard().setBool(IndoorModule::catalogueReadyKey, true);
    // Cleared so that the second list shows the calls of the second start alone.
    location->calls.clear();
    module.start(true);
    EXPECT_EQ(dataManager->catalogueRequests, 1) << "a stored catalogue is not asked again";
    EXPECT_EQ(location->calls, (std::vector<std::string>{"delegate", "requestIfNeed true", "startServices"}));
}

// Start compares the stored language with the current one and invalidates only on a difference.
// Nothing stored counts as no change, so a first run drops nothing.
TEST_F(Facade, StartDropsLocalizedDataOnlyWhenTheLanguageChanged) {
    auto& defaults = platform::UserDefaults::standard();
    module.start(false);
    EXPECT_EQ(dataManager->invalidations, 0) << "no language stored yet";
    defaults.setString(DownloadProtocol::kLastLanguageKey, Locale::langParameter(3));
    module.start(false);
    EXPECT_EQ(dataManager->invalidations, 0);
    // A value that cannot be the current language, which forces the one invalidation.
    defaults.setString(DownloadProtocol::kLastLanguageKey, "xx");
    module.start(false);
    EXPECT_EQ(dataManager->invalidations, 1);
}

// Requests go out at once, while the deletion of other airports is queued. The codes are handed on
// as given, so lemd stays in lower case both in the request and in the list to keep.
TEST_F(Facade, PreloadingDeletesOtherAirportsOnlyWhileNoAirportIsOpen) {
    module.requestAirportsInfoFromIcaos({"QXYZ", "lemd"});
    EXPECT_EQ(dataManager->airportRequests, (std::vector<std::string>{"QXYZ", "lemd"}));
    EXPECT_TRUE(dataManager->deletionsKeeping.empty()) << "deletion waits for the import context";
    executor.runUntilIdle();
    EXPECT_EQ(dataManager->deletionsKeeping, (std::vector<std::vector<std::string>>{{"QXYZ", "lemd"}}));

    // An empty list still triggers a deletion, one that keeps nothing.
    module.requestAirportsInfoFromIcaos({});
    executor.runUntilIdle();
    ASSERT_EQ(dataManager->deletionsKeeping.size(), 2u);
    EXPECT_TRUE(dataManager->deletionsKeeping.back().empty());

    // With an airport open the third call must not delete, or it could remove the data on screen;
    // the count therefore stays at 2.
    dataManager->setCrtAirport(view->fetch(_Airport::fetchRequest())->front());
    module.requestAirportsInfoFromIcaos({});
    executor.runUntilIdle();
    EXPECT_EQ(dataManager->deletionsKeeping.size(), 2u);
}

// Follows one flight from the dictionary through completion to storage and notification, then
// checks that bad data, the no-flight mark and a clear each leave the right state.
TEST_F(Facade, FlightIsCompletedOnTheImportContextAndAnnounced) {
    // An empty result means that the data was accepted, not that the flight is already stored.
    EXPECT_FALSE(module.setFlight(Value::Dictionary{{"numVuelo", "IB3170"}}));
    EXPECT_EQ(module.flight(), nullptr) << "the flight is stored once completed";
    executor.runUntilIdle();
    ASSERT_NE(module.flight(), nullptr);
    EXPECT_EQ(module.flight()->number, "IB3170");
    // The dictionary gave only a number, so this text can have come only from the completion step.
    EXPECT_EQ(module.flight()->origenTermName, "completed");
    EXPECT_TRUE(flightTickets->completedOnImportQueue);
    EXPECT_EQ(flightNotifications, 1);
    EXPECT_EQ(screens->sharedMapControllerRequests, 1);

    // Malformed data leaves the flight alone; only setFlight reports why.
    module.setFlightInfo(Value::Dictionary{{"codCia", "IB"}});
    // The same malformed data went to setFlightInfo just before, which returns nothing, so this is
    // the call that can show the reason.
    const auto error = module.setFlight(Value::Dictionary{{"codCia", "IB"}});
    ASSERT_TRUE(error);
    EXPECT_EQ(*error, CreateFlightError::missingNumVuelo);
    EXPECT_EQ(localizedDescription(*error), "Key missing: numVuelo");
    // A number of - stands for no flight: no error is returned, and the flight stored earlier
    // stays. It is not a way to clear; an empty optional is.
    EXPECT_FALSE(module.setFlight(Value::Dictionary{{"numVuelo", "-"}})) << "no flight is not an error";
    executor.runUntilIdle();
    EXPECT_EQ(module.flight()->number, "IB3170");
    EXPECT_EQ(flightNotifications, 1);

    // Clearing removes the flight but posts no notification, so the count stays at 1.
    EXPECT_FALSE(module.setFlight(std::nullopt));
    executor.runUntilIdle();
    EXPECT_EQ(module.flight(), nullptr);
    EXPECT_EQ(flightNotifications, 1) << "clearing is not announced";
}

// Completions run later on the import context; a set or a clear that came after the call that
// started one makes it out of date.
TEST_F(Facade, OnlyTheLatestFlightOrClearStandsOnceCompletionsArrive) {
    using Steps = std::vector<std::optional<std::string>>;  // flight numbers; none clears
    // A step is a flight number, nothing for a clear, or an empty text for malformed data.
    struct Case {
        const char* name;
        Steps steps;
        std::optional<std::string> stored;
        int announced;
    };
    // Two flights in a row give one announcement, not two, because the first completion is out of
    // date when it arrives. Malformed data starts nothing, so it must not outdate the flight
    // already under way.
    const Case cases[] = {
        {"a clear after a flight", {"IB3170", std::nullopt}, std::nullopt, 0},
        {"a newer flight", {"IB3170", "UX1094"}, "UX1094", 1},
        {"a flight after a clear", {"IB3170", std::nullopt, "UX1094"}, "UX1094", 1},
        {"malformed data is no newer flight", {"IB3170", ""}, "IB3170", 1},
    };
    for (const auto& c : cases) {
        // A new module per row, so no flight of an earlier row can pass for the expected one.
        IndoorModule fresh{neighbours()};
        flightNotifications = 0;
        for (const auto& step : c.steps) {
            if (!step) {
                fresh.setFlight(std::nullopt);
            } else if (step->empty()) {
                EXPECT_TRUE(fresh.setFlight(Value::Dictionary{{"codCia", "IB"}})) << c.name;
            } else {
                fresh.setFlight(Value::Dictionary{{"numVuelo", *step}});
            }
        }
        // Runs only after all steps, so every completion arrives when the last set or clear has
        // already been made.
        executor.runUntilIdle();
        EXPECT_EQ(fresh.flight() ? std::optional(fresh.flight()->number) : std::nullopt, c.stored) << c.name;
        EXPECT_EQ(flightNotifications, c.announced) << c.name;
    }
}

// Both flags are needed: QABC has its POIs but not its archive, and QXYZ loses its cached state as
// soon as its POI flag is cleared.
TEST_F(Facade, AnAirportIsCachedOnlyWithItsPoisAndItsArchive) {
    EXPECT_TRUE(module.airportIsCached("QXYZ"));
    EXPECT_FALSE(module.airportIsCached("QABC")) << "archive still downloading";
    EXPECT_FALSE(module.airportIsCached("qxyz")) << "codes are compared as given";
    EXPECT_FALSE(module.airportIsCached("LEMD"));

    importContext->performAndWait([&] {
        markAirport("QXYZ", false, true);  // its POIs are being fetched again
        ASSERT_TRUE(importContext->save());
    });
    // The query sees the change only after the saved data has travelled from the import context.
    executor.runUntilIdle();
    EXPECT_FALSE(module.airportIsCached("QXYZ"));
}

// The choice is stored as an integer of combined kinds. Nothing stored, or a value of another
// type, falls back to all kinds, while an explicit none is kept and not taken for a missing
// choice.
TEST_F(Facade, NotificationKindsPersistAndNarrowTheGeofences) {
    auto& defaults = platform::UserDefaults::standard();
    EXPECT_EQ(UserNotificationKind::currentValue(), UserNotificationKind::all) << "nothing stored";
    // Text that looks like a number must not be read as one.
    defaults.setString(UserNotificationKind::userDefaultsKey, "2");
    EXPECT_EQ(UserNotificationKind::currentValue(), UserNotificationKind::all) << "a text is not a choice";

    module.userActiveNotifications(UserNotificationKind::operational | UserNotificationKind::thirdParties);
    EXPECT_TRUE(defaults.holdsInteger(UserNotificationKind::userDefaultsKey));
    // The two kinds combine to 5, and the same 5 has to come back from both the defaults and
    // currentValue.
    EXPECT_EQ(defaults.integer(UserNotificationKind::userDefaultsKey), 5);
    EXPECT_EQ(UserNotificationKind::currentValue().rawValue, 5);
    // Checked before the second change, so the list holds the one filter call made by the first.
    EXPECT_EQ(location->calls, std::vector<std::string>{"filterGeofences"});
    module.userActiveNotifications(UserNotificationKind::none);
    EXPECT_EQ(UserNotificationKind::currentValue(), UserNotificationKind::none);
}

// Checks the small pass-through members, then the debug hook for a forced transition, which works
// only while the clock is early enough.
TEST_F(Facade, PositionVersionAndDebugHooks) {
    EXPECT_FALSE(module.getPosition());
    EXPECT_FALSE(module.getUserPosition()) << "no position processed yet";
    location->lastPosition = Value::Dictionary{{PositionKey::isIndoor, true}};
    EXPECT_EQ(module.getUserPosition(), location->lastPosition);

    EXPECT_EQ(module.version(), Constants::SDK_BUNDLE().version());
    EXPECT_FALSE(module.version().empty());
    EXPECT_EQ(module.build(), Constants::SDK_BUNDLE().build());

    module._forceOutdoorTransitionIn(-3.5, 40.4);  // the executor's clock is in 2023
    EXPECT_FALSE(module._forceOutdoorTransitionPoint());
    // Moves the clock to the last second of 2021. The call that was ignored in 2023 now stores the
    // point, and removing it empties the value again.
    executor.clock().setSecondsSince1970(1'640'995'199.0);  // 2021-12-31T23:59:59Z
    module._forceOutdoorTransitionIn(-3.5, 40.4);
    EXPECT_EQ(module._forceOutdoorTransitionPoint(), (OutdoorTransitionPoint{-3.5, 40.4}));
    module._removeForceOT();
    EXPECT_FALSE(module._forceOutdoorTransitionPoint());
}

// A member whose neighbour is missing (the flight tickets and screens are not built yet) does what
// it does without that screen: nothing, with one console line, and it never throws.
TEST_F(Facade, MembersWhoseNeighbourIsMissingDoNothingAndSaySoOnce) {
    const auto navigation = hostNavigation();
    // A snapshot to compare with after each case: no missing neighbour may leave the host's stack
    // half changed.
    const auto stack = navigation->viewControllers();
    int prepared = 0;
    const auto prepare = [&] { ++prepared; };
    const Value::Dictionary flightInfo{{"numVuelo", "IB3170"}};
    // Each row leaves out one neighbour and returns true when the members still did what they can
    // without it.
    struct Case {
        const char* name;
        ModuleNeighbours neighbours;
        std::function<bool(IndoorModule&)> callLeavesWhatItShould;
    };
    // Exactly one pointer is null per row, which is why exactly one console line is expected.
    // Without screens a flight is still stored and announced; without flight tickets it is
    // neither. Without a data manager the location service still starts, and the other way round.
    const Case cases[] = {
        {"setFlightInfo without flight tickets",
         {dataManager, location, nullptr, screens},
         [&](IndoorModule& m) {
             m.setFlightInfo(flightInfo);
             executor.runUntilIdle();
             return !m.flight() && flightNotifications == 0;
         }},
        {"setFlight without flight tickets",
         {dataManager, location, nullptr, screens},
         [&](IndoorModule& m) { return !m.setFlight(flightInfo) && !m.flight(); }},
        {"a completed flight without screens is stored and announced",
         {dataManager, location, flightTickets, nullptr},
         [&](IndoorModule& m) {
             m.setFlightInfo(flightInfo);
             executor.runUntilIdle();
             return m.flight() && flightNotifications == 1;
         }},
        {"manageUserActivity without screens",
         {dataManager, location, flightTickets, nullptr},
         [&](IndoorModule& m) {
             return !m.manageUserActivity({platform::kUserActivityTypeBrowsingWeb, kLink}, navigation, {}, prepare);
         }},
        {"manageNotificationResponse without screens",
         {dataManager, location, flightTickets, nullptr},
         [&](IndoorModule& m) {
             return !m.manageNotificationResponse({{"IndoorM", true}, {"icao", "QXYZ"}}, navigation, {}, prepare);
         }},
        {"loadCategory without screens",
         {dataManager, location, flightTickets, nullptr},
         [&](IndoorModule& m) {
             // This too returns no error, and it must not have made QXYZ the current airport on
             // the way.
             return !m.loadCategory(1, "QXYZ", navigation, nullptr) && !dataManager->crtAirport();
         }},
        {"start without a location service",
         {dataManager, nullptr, flightTickets, screens},
         [&](IndoorModule& m) {
             m.start(true);
             return dataManager->catalogueRequests == 1;
         }},
        {"start without a data manager",
         {nullptr, location, flightTickets, screens},
         [&](IndoorModule& m) {
             m.start(true);
             return location->calls == std::vector<std::string>{"delegate", "requestIfNeed true", "startServices"};
         }},
        {"airportIsCached without a data manager",
         {nullptr, location, flightTickets, screens},
         [&](IndoorModule& m) { return !m.airportIsCached("QXYZ"); }},
        {"getUserPosition without a location service",
         {dataManager, nullptr, flightTickets, screens},
         [&](IndoorModule& m) { return !m.getUserPosition(); }},
    };
    for (const auto& c : cases) {
        // The fakes are shared by all rows, so what the checks read is reset first.
        dataManager->setCrtAirport(nullptr);
        dataManager->catalogueRequests = 0;
        location->calls.clear();
        flightNotifications = 0;
        std::vector<std::string> lines;
        // The sink refers to a local vector, so it has to be removed before this iteration ends.
        Console::setSink([&](const std::string& line) { lines.push_back(line); });
        IndoorModule partial{c.neighbours};
        bool leftWhatItShould = false;
        EXPECT_NO_THROW(leftWhatItShould = c.callLeavesWhatItShould(partial)) << c.name;
        // Runs queued work while the sink is still in place, so a console line written late is
        // counted too.
        executor.runUntilIdle();
        Console::setSink(nullptr);
        EXPECT_TRUE(leftWhatItShould) << c.name;
        EXPECT_EQ(lines.size(), 1u) << c.name;
        EXPECT_EQ(navigation->viewControllers(), stack) << c.name;
        EXPECT_EQ(prepared, 0) << c.name;
    }
    // Some rows do have screens, and even those must not have opened a map or a search.
    EXPECT_TRUE(screens->maps.empty());
    EXPECT_TRUE(screens->searches.empty());
    EXPECT_EQ(screens->sharedMapControllerRequests, 0);
}

// A valid link prepares the host once, then replaces its stack by the screens the host wants to
// keep plus the map. Refused activities must leave stack, maps and the prepare count as they were.
TEST_F(Facade, ASharedPositionLinkOpensTheMapOnTheHostsStack) {
    const auto navigation = hostNavigation();
    std::vector<std::size_t> stackSizesWhenPrepared;
    const auto prepare = [&] { stackSizesWhenPrepared.push_back(navigation->viewControllers().size()); };

    const platform::UserActivity link{platform::kUserActivityTypeBrowsingWeb, kLink};
    ASSERT_TRUE(module.manageUserActivity(link, navigation, {hostHome}, prepare));
    // The recorded size is 2, the host's full stack, so the host can still act on its old screens.
    EXPECT_EQ(stackSizesWhenPrepared, std::vector<std::size_t>{2}) << "run once, before the stack changes";
    ASSERT_EQ(screens->maps.size(), 1u);
    const auto& map = screens->maps.front();
    // hostList is gone because only hostHome was passed as a screen to keep.
    EXPECT_EQ(navigation->viewControllers(), (IndoorModule::ViewControllers{hostHome, map}));
    EXPECT_EQ(map->loadedAirports, (std::vector<std::pair<std::string, bool>>{{"QXYZ", false}}));
    ASSERT_NE(map->startSharedLocation, nullptr);
    EXPECT_EQ(map->startSharedLocation->lon(), 1.5);
    EXPECT_EQ(map->startSharedLocation->building(), 10);
    EXPECT_EQ(map->startSharedLocation->level(), 100);

    // Refused: another kind of activity, no address, a refused link, a position the record refuses.
    const auto before = navigation->viewControllers();
    const std::string noBuilding = "https://share.example.test/position?icao=qxyz&lon=1.5&lat=2.5";
    // In turn: a type that is not web browsing, no address, http instead of https, and a position
    // without a building id.
    for (const auto& activity :
         {platform::UserActivity{"handoff", kLink},
          platform::UserActivity{platform::kUserActivityTypeBrowsingWeb, std::nullopt},
          platform::UserActivity{platform::kUserActivityTypeBrowsingWeb,
                                 "http://share.example.test/position?icao=qxyz&lon=1&lat=2&bid=1"},
          platform::UserActivity{platform::kUserActivityTypeBrowsingWeb, noBuilding}}) {
        EXPECT_FALSE(module.manageUserActivity(activity, navigation, {}, prepare)) << activity.activityType;
    }
    EXPECT_EQ(stackSizesWhenPrepared.size(), 1u);
    EXPECT_EQ(navigation->viewControllers(), before);
    EXPECT_EQ(screens->maps.size(), 1u);
}

// A round trip: the address written for sharing is given back to the module and has to yield the
// same place, whether or not the app is listed as one of the production apps.
TEST_F(Facade, TheLinkTheShareBoxWritesOpensItsPlaceForOwnAndOtherApps) {
    const auto saved = ReadApiSettings::current();
    const std::string app = platform::Bundle::main().identifier();
    const SharedPosition place{"QXYZ", -3.56, 40.0, 100, 10, 1'700'000'000.25};
    for (const bool ownApp : {false, true}) {
        // Starts from the saved settings, so the list of production apps is the only thing that
        // differs between the two passes.
        auto api = saved;
        api.productionApps = ownApp ? std::vector<std::string>{app} : std::vector<std::string>{};
        ReadApiSettings::use(api);
        const auto address = sharedPositionAddress(place, app);
        ASSERT_TRUE(address);
        ASSERT_TRUE(module.manageUserActivity({platform::kUserActivityTypeBrowsingWeb, *address}, hostNavigation(), {},
                                              nullptr))
            << *address;
        const auto shared = screens->maps.back()->startSharedLocation;
        ASSERT_NE(shared, nullptr);
        EXPECT_EQ(screens->maps.back()->loadedAirports.front().first, "QXYZ");
        // Coordinates are compared exactly, so writing them to the address and reading them back
        // may not lose digits. The time keeps its quarter of a second as well.
        EXPECT_EQ(std::tuple(shared->lon(), shared->lat(), shared->building(), shared->level(), shared->idPoi()),
                  std::tuple(-3.56, 40.0, 10, 100, CustomLocation::kSharedLocationId));
        EXPECT_EQ(shared->timeStampDate(), 1'700'000'000.25);
    }
    // These settings are process-wide and not covered by the fixture's destructor, so the test
    // puts them back itself.
    ReadApiSettings::use(saved);
}

// The ids of a link are checked against the store for the airport it names. A mismatch does not
// refuse the link; the map still opens, with no building or level.
TEST_F(Facade, ALinksBuildingAndLevelCountOnlyWhereTheNamedAirportHasThem) {
    const std::string base = "https://share.example.test/s/position?icao=qxyz&lon=1.5&lat=2.5&tsd=1";
    // The pair stands or falls together: in the second row building 10 exists at QXYZ, but level
    // 200 does not, so both are dropped.
    const std::pair<std::string, std::pair<std::int64_t, std::int64_t>> cases[] = {
        {"&bid=10&lid=100", {10, 100}},
        {"&bid=10&lid=200", {CustomLocation::kNoPlace, CustomLocation::kNoPlace}},  // QABC's level
        {"&bid=99&lid=100", {CustomLocation::kNoPlace, CustomLocation::kNoPlace}},
    };
    for (const auto& [ids, expected] : cases) {
        ASSERT_TRUE(module.manageUserActivity({platform::kUserActivityTypeBrowsingWeb, base + ids}, hostNavigation(),
                                              {}, nullptr));
        // Each link adds a map, so the last one belongs to this row.
        const auto shared = screens->maps.back()->startSharedLocation;
        EXPECT_EQ(std::pair(shared->building(), shared->level()), expected) << ids;
    }
}

// A notification opens the map only if IndoorM is the boolean true and icao is a usable text code.
TEST_F(Facade, OnlyTheModulesOwnNotificationsOpenTheMap) {
    struct Case {
        Value::Dictionary userInfo;
        bool indoor;
    };
    // The number 1 does not count as true, a numeric airport code is refused, and so is a text
    // that is not shaped like a code.
    const Case cases[] = {
        {{{"IndoorM", true}, {"icao", "QXYZ"}}, true},
        {{{"IndoorM", true}, {"icao", "../x"}}, false},
        {{{"icao", "QXYZ"}}, false},
        {{{"IndoorM", false}, {"icao", "QXYZ"}}, false},
        {{{"IndoorM", 1}, {"icao", "QXYZ"}}, false},
        {{{"IndoorM", true}, {"icao", 4}}, false},
    };
    for (const auto& c : cases) {
        const auto navigation = hostNavigation();
        int prepared = 0;
        const bool opened = module.manageNotificationResponse(c.userInfo, navigation, {}, [&] { ++prepared; });
        EXPECT_EQ(opened, c.indoor);
        EXPECT_EQ(prepared, c.indoor ? 1 : 0);
        // No screens to keep are passed, so an accepted notification leaves the map alone on the
        // stack, while a refused one leaves the host's two.
        EXPECT_EQ(navigation->viewControllers().size(), c.indoor ? 1u : 2u);
    }
    EXPECT_TRUE(IndoorModule::isIndoorResponse(cases[0].userInfo));
    EXPECT_FALSE(IndoorModule::isIndoorResponse(cases[2].userInfo));
    // Of the six rows one is accepted, so one map exists in total.
    ASSERT_EQ(screens->maps.size(), 1u);
    EXPECT_EQ(screens->maps.front()->loadedAirports, (std::vector<std::pair<std::string, bool>>{{"QXYZ", false}}));
}

// The airport is checked before the category: QABC lacks its archive and LEMD is not ready either,
// so both report the airport. Only QXYZ gets as far as the unknown category 99.
TEST_F(Facade, CategoryListNeedsAReadyAirportAndAStoredCategory) {
    const auto navigation = hostNavigation();
    EXPECT_EQ(module.loadCategory(1, "QABC", navigation, nullptr), OpenCategoryListError::airportNotReady);
    EXPECT_EQ(module.loadCategory(1, "LEMD", navigation, nullptr), OpenCategoryListError::airportNotReady);
    EXPECT_EQ(module.loadCategory(99, "QXYZ", navigation, nullptr), OpenCategoryListError::categoryNotFound);
    EXPECT_EQ(navigation->viewControllers().size(), 2u);
    // A failed call must not leave an airport selected, as later calls behave differently while
    // one is open.
    EXPECT_EQ(dataManager->crtAirport(), nullptr);
    EXPECT_TRUE(screens->searches.empty());
}

// Passes no screens, so withDefaultNeighbours has to fill them in, and checks that the search
// reached this way is the real controller and not the fake.
TEST_F(Facade, TheProcesssScreensOpenTheRealSearch) {
    IndoorModule withProcessScreens{withDefaultNeighbours({dataManager, location, flightTickets, nullptr})};
    const auto navigation = hostNavigation();
    // An empty result means success here, since loadCategory returns an error only when it fails.
    ASSERT_FALSE(withProcessScreens.loadCategory(2, "QXYZ", navigation, [](const auto&) {}));
    // The screens are pushed later on the executor's clock, so the stack is read only after it has
    // moved on.
    executor.advanceBy(1.0);
    ASSERT_EQ(navigation->viewControllers().size(), 3u) << "the host's screen, the map screen, the search";
    EXPECT_TRUE(dynamic_cast<MainSearchViewController*>(navigation->viewControllers().back().get()));
}

// With an action given, the chosen ids go to the host unchanged and no map is opened. The list
// leaves the stack first, so the host can push its own screen from inside the action.
TEST_F(Facade, CategorySelectionGoesToTheHostsAction) {
    const auto navigation = hostNavigation();
    std::vector<std::string> selected;
    std::size_t stackWhenSelected = 0;
    ASSERT_FALSE(module.loadCategory(2, "QXYZ", navigation, [&](const std::vector<std::string>& ids) {
        selected = ids;
        // Recorded inside the action, the one moment at which the order of popping and calling can
        // be seen.
        stackWhenSelected = navigation->viewControllers().size();
    }));
    executor.advanceBy(1.0);
    ASSERT_EQ(screens->searches.size(), 1u);
    const auto& search = screens->searches.front();
    EXPECT_EQ(navigation->viewControllers().back(), search);
    EXPECT_EQ(search->cat->idCat(), 2);
    ASSERT_NE(dataManager->crtAirport(), nullptr);
    // Opening the list also makes its airport the current one.
    EXPECT_EQ(dataManager->crtAirport()->icao(), "QXYZ");

    // Stands in for the user's choice by calling the action that the module installed on the
    // search.
    search->selectionAction({"3", "A12"});
    executor.advanceBy(1.0);
    EXPECT_EQ(selected, (std::vector<std::string>{"3", "A12"}));
    EXPECT_EQ(stackWhenSelected, 2u) << "the list is popped first";
    EXPECT_TRUE(screens->maps.empty());
}

// Without an action the first selected id is read as a number and opened on a map of QXYZ.
TEST_F(Facade, CategorySelectionWithoutAnActionOpensThePoiOnTheMap) {
    const auto navigation = hostNavigation();
    ASSERT_FALSE(module.loadCategory(1, "QXYZ", navigation, nullptr));
    executor.advanceBy(1.0);
    // No ids and a text id both give 0, while 5 followed by 1 gives 5: only the first entry
    // counts.
    screens->searches.front()->selectionAction({});
    screens->searches.front()->selectionAction({"A12"});
    screens->searches.front()->selectionAction({"5", "1"});
    ASSERT_EQ(screens->maps.size(), 3u);
    EXPECT_EQ(screens->maps[0]->openedPois, (std::vector<std::pair<std::int64_t, std::string>>{{0, "QXYZ"}}));
    EXPECT_EQ(screens->maps[1]->openedPois.front().first, 0) << "a text id reads as no number";
    EXPECT_EQ(screens->maps[2]->openedPois.front().first, 5);
    // Each time the top screen gives way to the map.
    EXPECT_EQ(navigation->viewControllers(), (IndoorModule::ViewControllers{hostHome, hostList, screens->maps[2]}));
}

// A host program sets up the module once and drives it as an app would.
TEST_F(Facade, HostProgramDrivesTheSharedModule) {
    // Comes before the first use of shared(), so the module is connected to the fakes by the time
    // it starts.
    IndoorModule::connectNeighbours(neighbours());
    auto& shared = IndoorModule::shared();
    EXPECT_EQ(&shared, &IndoorModule::shared());

    shared.start(true);
    EXPECT_EQ(dataManager->catalogueRequests, 1) << "the POI catalogue is missing";
    shared.setFlightInfo(Value::Dictionary{{"numVuelo", "UX1094"}});
    executor.runUntilIdle();
    ASSERT_NE(shared.flight(), nullptr);
    EXPECT_EQ(flightNotifications, 1);

    const auto navigation = hostNavigation();
    EXPECT_TRUE(shared.manageUserActivity({platform::kUserActivityTypeBrowsingWeb, kLink}, navigation, {}, nullptr));
    // No screens to keep were passed, so the map is the only one left.
    EXPECT_EQ(navigation->viewControllers(), IndoorModule::ViewControllers{screens->maps.back()});
    // The extra ID key must not stop the response from being recognised.
    const Value::Dictionary response{{"IndoorM", true}, {"icao", "QABC"}, {"ID", "_GPS-GA"}};
    ASSERT_TRUE(IndoorModule::isIndoorResponse(response));
    EXPECT_TRUE(shared.manageNotificationResponse(response, navigation, {hostHome}, nullptr));
    // The earlier map is replaced, not stacked under the new one, because only hostHome was named
    // as a screen to keep.
    EXPECT_EQ(navigation->viewControllers(), (IndoorModule::ViewControllers{hostHome, screens->maps.back()}));
    EXPECT_EQ(screens->maps.back()->loadedAirports.front().first, "QABC");
    // Lets work still queued by the last map finish while the fakes and the host's screens exist.
    executor.runUntilIdle();
}

}  // namespace
}  // namespace palvexa
