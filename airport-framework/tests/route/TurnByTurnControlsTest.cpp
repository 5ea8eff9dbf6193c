// New control waits during guidance, end to end: the read-API fixture serves new access-control times, the
// data manager's 315 s refresh posts "AirportControlsChangesNotification", and the engine offers a route
// that saves at least 60 s and takes it on "true", while one that saves 59 s is not offered.
#include <unistd.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "Common/Console.h"
#include "Model/DataManager.h"
#include "Model/RouteModel/TurnByTurn.h"
#include "Model/_Airport.h"
#include "ServedReadApi.h"
#include "SampleAirport.h"
#include "SampleRoutePlaces.h"
#include "StandingUser.h"
#include "platform/foundation/FileLocations.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/ManualExecutor.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Reachability.h"
#include "platform/testing/ScratchFolder.h"

namespace palvexa {
namespace {

using Json = nlohmann::json;

// The sample airport whose graph names its buildings, as answers and as places, once per process.
struct Sample {
    readapi::ReadApiDataset dataset;
    // Both halves come from the same standard options, so the served answers and the places
    // describe one airport. The initialiser in shared() passes the dataset alone, and this default
    // then fills the places.
    SampleRoutePlaces places = SampleRoutePlaces::generate(SampleAirportOptions::standard());

    static const Sample& shared() {
        static const auto* sample = [] {
            // The process id keeps test processes running side by side out of each other's folder.
            // It is deleted as soon as the dataset is built, so later readers work from the
            // dataset and not from the files.
            const auto folder =
                std::filesystem::temp_directory_path() / ("palvexa-controls-sample-" + std::to_string(::getpid()));
            writeSampleAirport(folder.string(), SampleAirportOptions::standard());
            auto* made = new Sample{readapi::ReadApiDataset::fromFolders({folder})};
            std::filesystem::remove_all(folder);
            return made;
        }();
        return *sample;
    }
};

struct Screen : TurnByTurnDelegate {
    std::vector<double> offers;
    int recalculations = 0;
    void updateRouteInfoIn(const PointInRoute&, int, const OutdoorInfo&, const RouteProgress&) override {}
    void showOutdoorMode(bool) override {}
    void recalculating(const RouteProgress&) override { ++recalculations; }
    void endOfStretchRoute(int) override {}
    // Answers inside the call, so the engine gets its "true" before this method returns.
    void shorterRouteAvailable(double saved, std::function<void(bool)> decide) override {
        offers.push_back(saved);
        decide(true);
    }
};

using testing::StandingUser;

class NewControlWaits : public ::testing::Test {
protected:
    // Declared first and therefore destroyed last, after the executor, the server and the manager.
    platform::testing::ScratchFolder folder;
    std::unique_ptr<platform::ManualExecutor> executor;
    std::unique_ptr<testing::ServedReadApi> server;
    std::shared_ptr<DataManager> manager;
    platform::ObserverToken observation;
    // Grows with each controls notification and is never set back, so waits compare it with an
    // earlier count.
    int controlsChanged = 0;

    // The order matters: the server must answer and the virtual clock must exist before the
    // manager is made, and the observer must be in place before the first download. SetUp ends
    // with controlsChanged at 1, the baseline the test counts from.
    void SetUp() override {
        if (!getenv("PALVEXA_TEST_CONSOLE")) Console::setSink([](const std::string&) {});
        platform::Reachability::setNetworkStatus(platform::NetworkStatus::ReachableViaWiFi);
        platform::setPreferredLanguages({"es-ES"});
        serve(Sample::shared().dataset.airports.front().accessControls);
        executor = std::make_unique<platform::ManualExecutor>();
        executor->clock().setSecondsSince1970(1'797'000'000.0);
        manager = DataManager::make();
        observation = platform::NotificationCenter::defaultCenter().addObserver(
            DataManager::AirportControlsChanges, nullptr, [this](const auto&) { ++controlsChanged; });
        manager->getOrUpdateAirportInfo("TEST");
        // Three things must hold together: no request pending, the graph file on disk, and a
        // stored airport with its controls. Setting the current airport earlier could find no row
        // to take.
        waitFor([&] {
            return manager->airportRequesting().empty() &&
                   std::filesystem::exists(platform::FileLocations::libraryFolder() / "TEST" / "navigation.geojson") &&
                   storedAirport() && storedAirport()->controls();
        });
        platform::DispatchQueue::main().sync([&] {
            auto request = _Airport::fetchRequest();
            manager->setCrtAirport(manager->container().viewContext()->fetch(request)->front());
        });
        waitFor([&] { return controlsChanged == 1; });
    }
    // The observer goes first because its closure writes to this fixture; the manager then goes
    // before the executor and the server it was set up with.
    void TearDown() override {
        platform::NotificationCenter::defaultCenter().removeObserver(observation);
        manager.reset();
        executor.reset();
        server.reset();
        Console::setSink(nullptr);
    }

    // The read API from now on answers these access controls.
    void serve(const std::string& accessControls) {
        // The old server is gone before the next is built, so two never run at once. The dataset
        // below is a copy, which leaves the shared sample with its original controls.
        server.reset();
        readapi::ReadApiFixtureServer::Options options;
        options.dataset = Sample::shared().dataset;
        options.dataset.airports.front().accessControls = accessControls;
        server = std::make_unique<testing::ServedReadApi>(std::move(options));
    }
    // A failed assertion here leaves this helper but not the test that called it. The idle run
    // afterwards lets work queued by the awaited change finish before the caller looks at the
    // result.
    void waitFor(const std::function<bool()>& done) {
        ASSERT_TRUE(executor->runUntil(done, 15.0));
        executor->runUntilIdle();
    }
    // Reads on the background context and blocks until done. A failed fetch and an empty store
    // both give null.
    std::shared_ptr<_Airport> storedAirport() {
        std::shared_ptr<_Airport> found;
        manager->backMOC()->performAndWait([&] {
            const auto rows =
                manager->backMOC()->fetch(_Airport::fetchRequest()).value_or(std::vector<std::shared_ptr<_Airport>>{});
            if (!rows.empty()) found = rows.front();
        });
        return found;
    }

    // The controls supplier is a parameter so that one calculator can read the manager's current
    // waits while another works with waits the manager has not received yet.
    RouteCalculator::Sources sources(std::function<std::optional<AirportControls>()> controls) {
        RouteCalculator::Sources sources;
        sources.openAirport = [this] { return manager->crtAirport(); };
        sources.openAirportControls = std::move(controls);
        return sources;
    }
    // The executor is not run here, so a route is returned only if the callback fires before
    // routeFrom returns; otherwise the result is empty.
    std::optional<Route> route(RouteCalculator& calculator, const InLocation& from, PointsToVisit to) {
        std::optional<Route> found;
        calculator.routeFrom(from, std::move(to), {0}, [&](bool ok, std::optional<Route> r, bool) {
            if (ok) found = std::move(r);
        });
        return found;
    }
};

// The security control's new wait as the read API writes it.
std::string withSecurityWait(double seconds) {
    Json controls = Json::parse(Sample::shared().dataset.airports.front().accessControls);
    // Changes the first control and keeps the rest, so a difference between two answers comes from
    // this wait alone.
    controls[0]["last_wait_s"] = seconds;
    return controls.dump();
}

// Each round computes the expected faster route beforehand, pads the followed route to fix the
// saving, then lets the real refresh deliver the same waits and compares what the engine did.
TEST_F(NewControlWaits, AFasterRouteIsOfferedFromSixtySecondsSavedAndTakenOnTrue) {
    const auto& places = Sample::shared().places.places;
    std::shared_ptr<PlainPointToVisit> hall;
    for (const auto& place : places)
        if (place->building() == 1 && place->level() == 102) hall = place;
    ASSERT_TRUE(hall);
    // Past security and passports on the departures level.
    auto airside = std::make_shared<PlainPointToVisit>(*hall);
    const Json graph = Json::parse(Sample::shared().places.graph);
    for (const auto& feature : graph["features"])
        if (feature["properties"]["type"] == "passport_control") {
            // Takes the second point of the passport control's line, its far end from the start of
            // the line. Building and level stay those copied from the hall.
            airside->lonValue = feature["geometry"]["coordinates"][1][0].get<double>();
            airside->latValue = feature["geometry"]["coordinates"][1][1].get<double>();
        }
    const InLocation user{hall->lon(), hall->lat(), true, 1, 102, true, 3.0, InLocation::Status::indoor};

    struct Case {
        double securityWait, saved;
        bool offered;
    };
    // The second round's 800 differs from the 700 the first leaves in the manager, so its refresh
    // also brings a change.
    const Case cases[] = {{700, 60, true}, {800, 59, false}};
    int notifications = controlsChanged;
    for (const auto& c : cases) {
        const std::string answer = withSecurityWait(c.securityWait);
        // Decodes the very text the server will answer later, so the prediction and the refresh
        // rest on equal waits.
        const auto served = AirportControls::decode(platform::Value::Data(answer.begin(), answer.end()));
        RouteCalculator now("TEST", sources([this] { return manager->crtAirportControls(); }));
        auto followed = route(now, user, {airside});
        ASSERT_TRUE(followed);
        // Without a security control on the route the new wait would change nothing and the case
        // would prove nothing.
        ASSERT_TRUE(followed->stretchs[0].combineSpecialStep.contains(SpecialStep::securityControl));
        // What the engine will find once the new waits arrive, and the old route padded to save exactly c.saved.
        const auto match = followed->stretchs[0].distanceAndNearPointTo(user);
        ASSERT_TRUE(match);
        Route updated = *followed;
        // Works on a copy, dated 315 s ahead because that is when the refresh will arrive.
        updated.updateTimeControls(served.controls, executor->clock().secondsSince1970() + 315);
        RouteCalculator later("TEST", sources([served] { return served; }));
        const auto faster = route(later, match->point.location(), {airside});
        ASSERT_TRUE(faster);
        // If the faster route takes 900 s and the updated old one has 880 s left, a saving of 60
        // needs a pad of 900 + 60 - 880 = 80, which makes 960 s left.
        const double pad = faster->time + c.saved - updated.remainingDistanceAndTime(match->point).time;
        // The last step still lies ahead of the user, so the pad counts as remaining time. Step,
        // stretch and route get the same amount to keep their totals in agreement.
        followed->stretchs[0].steps.back().time += pad;
        followed->stretchs[0].time += pad;
        followed->time += pad;

        auto standing = std::make_shared<StandingUser>();
        standing->position = user;
        TurnByTurn::Sources engineSources;
        engineSources.airportControls = [this] { return manager->crtAirportControls(); };
        engineSources.airportIcao = [] { return std::string("TEST"); };
        engineSources.makeCalculator = [this](const std::string& icao) {
            return std::make_unique<RouteCalculator>(icao, sources([this] { return manager->crtAirportControls(); }));
        };
        auto calculator =
            std::make_shared<RouteCalculator>("TEST", sources([this] { return manager->crtAirportControls(); }));
        auto screen = std::make_shared<Screen>();
        auto engine = TurnByTurn::make(*followed, calculator, standing, engineSources);
        engine->setDelegate(screen);

        // The new answer is put in place after the engine exists and before time moves, so the
        // refresh at 315 s is the first to see it.
        serve(withSecurityWait(c.securityWait));
        executor->advanceBy(315);
        waitFor([&] { return controlsChanged == notifications + 1; });
        notifications = controlsChanged;
        executor->runUntilIdle();
        EXPECT_EQ(manager->crtAirportControls()->controls.at(0).last_wait_s, c.securityWait) << "refreshed";
        // Screen and engine belong to this round, so the count does not include offers from the
        // round before.
        ASSERT_EQ(screen->offers.size(), c.offered ? 1u : 0u) << c.saved;
        EXPECT_EQ(screen->recalculations, c.offered ? 1 : 0) << c.saved;
        if (c.offered) {
            EXPECT_NEAR(screen->offers[0], c.saved, 1e-6);
            EXPECT_NEAR(engine->progress().route->time, faster->time, 1e-6) << "the faster route is taken";
        }
    }
}

}  // namespace
}  // namespace palvexa
