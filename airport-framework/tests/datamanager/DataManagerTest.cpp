// The data manager against the loopback read API serving the generated sample airport, on virtual
// time: refresh by version dates, the archive, failures, language change, waiting times, geofences.
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <set>

#include <gtest/gtest.h>

#include "Common/Console.h"
#include "Common/ModuleNotifications.h"
#include "Model/DataManager.h"
#include "Model/_AiCategory.h"
#include "Model/_Airport.h"
#include "Model/_Building.h"
#include "Model/_CDGeofence.h"
#include "Model/_Plc.h"
#include "Model/_Poi.h"
#include "Model/_Subcategory.h"
#include "Model/PoiServerCheck.h"
#include "ServedReadApi.h"
#include "SampleAirport.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/ManualExecutor.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Reachability.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/testing/ScratchFolder.h"

namespace palvexa {
namespace {

using Json = nlohmann::json;

// Both callbacks append under the mutex, so calls from different threads cannot disturb a vector.
// The order of the entries is the order of the calls, which the tests compare against exact
// sequences.
class RecordingObserver : public DownloadObserver {
public:
    void downloadsUpdates(const AirportRequests& requests) override {
        std::lock_guard lock(mutex_);
        // Updates whose map has no record for TEST add nothing, so states is the history of that
        // one airport and not a count of callbacks.
        const auto found = requests.find("TEST");
        if (found != requests.end()) states.push_back(found->second);
    }
    void downloadFailed(const std::string& icao, const std::string& reason) override {
        std::lock_guard lock(mutex_);
        failures.push_back(icao + ": " + reason);
    }
    std::vector<RequestRecord> states;
    std::vector<std::string> failures;

private:
    std::mutex mutex_;
};

// The sample airport's answers, written once for the whole suite.
class SampleAnswers {
public:
    // Built on the first call and kept until the process ends, since the pointer is never freed.
    // The folder is written, read into memory and removed within the initialiser, so later tests
    // depend on no file on disk.
    static const readapi::ReadApiDataset& dataset() {
        static const auto* sample = [] {
            // One folder per process: test runners start the cases side by side.
            const auto folder =
                std::filesystem::temp_directory_path() / ("palvexa-data-manager-sample-" + std::to_string(::getpid()));
            writeSampleAirport(folder.string(), SampleAirportOptions::standard());
            auto* read = new readapi::ReadApiDataset(readapi::ReadApiDataset::fromFolders({folder}));
            std::filesystem::remove_all(folder);
            return read;
        }();
        return *sample;
    }
    static const readapi::ReadApiAirport& airport() { return dataset().airports.front(); }
};

// Each test gets its own scratch folder, server, executor and manager. Nothing runs until a test
// drives the executor through waitFor, runUntilIdle or advanceBy, so the usual shape is to ask the
// manager, wait for a condition, then check the store, the server's request log and the recorded
// notifications.
class DataManagerRefresh : public ::testing::Test {
protected:
    platform::testing::ScratchFolder folder;
    std::unique_ptr<platform::ManualExecutor> executor;
    std::unique_ptr<testing::ServedReadApi> server;
    std::shared_ptr<DataManager> manager;
    std::shared_ptr<RecordingObserver> observer = std::make_shared<RecordingObserver>();
    // One entry for each readable AirportsDBCache::changed notification, in order. Tests use the
    // size as a progress mark: 1 after downloadSample, 2 after one more refresh that announces
    // once.
    std::vector<AirportsDBCache> announced;
    int controlsChanged = 0;
    std::vector<platform::ObserverToken> tokens;
    // Keeps the kit building ids last handed to the kit.
    struct RecordingPrefetch : KitPrefetch {
        void prefetch(const std::vector<std::string>& kitBuildingIds) override { prefetched = kitBuildingIds; }
        std::vector<std::string> prefetched;
    };
    std::shared_ptr<RecordingPrefetch> kitPrefetch = std::make_shared<RecordingPrefetch>();

    void SetUp() override {
        // Console output is swallowed unless PALVEXA_TEST_CONSOLE is set in the environment.
        // TearDown puts the sink back with nullptr, because it is shared by the whole process.
        if (!getenv("PALVEXA_TEST_CONSOLE")) Console::setSink([](const std::string&) {});
        platform::Reachability::setNetworkStatus(platform::NetworkStatus::ReachableViaWiFi);
        platform::setPreferredLanguages({"es-ES"});
        serve(SampleAnswers::airport());
        executor = std::make_unique<platform::ManualExecutor>();
        // After the catalogue's version date, as a real import would be.
        executor->clock().setSecondsSince1970(1'797'000'000.0);
        manager = DataManager::make(kitPrefetch);
        manager->setDownloadDelegate(observer);
        auto& centre = platform::NotificationCenter::defaultCenter();
        tokens.push_back(centre.addObserver(AirportsDBCache::changed, nullptr, [this](const auto& notification) {
            // A notification without a readable payload is skipped, so it does not count towards
            // the sizes the tests wait for.
            if (auto payload = AirportsDBCache::from(notification)) announced.push_back(*payload);
        }));
        tokens.push_back(centre.addObserver(DataManager::AirportControlsChanges, nullptr,
                                            [this](const auto&) { ++controlsChanged; }));
    }
    void TearDown() override {
        // The observers go first because their handlers capture this and write into announced and
        // controlsChanged. The manager is then released while the executor and the server still
        // exist.
        for (const auto& token : tokens) platform::NotificationCenter::defaultCenter().removeObserver(token);
        manager.reset();
        executor.reset();
        server.reset();
        Console::setSink(nullptr);
    }

    // Replaces the running server by one that serves the given airport with the sample's
    // catalogue. The old one is stopped before the new one is built, and requestsTo asks the new
    // one from then on, so its counts start again at zero.
    void serve(readapi::ReadApiAirport airport) {
        server.reset();
        readapi::ReadApiFixtureServer::Options options;
        options.dataset.catalogue = SampleAnswers::dataset().catalogue;
        options.dataset.airports = {std::move(airport)};
        server = std::make_unique<testing::ServedReadApi>(std::move(options));
    }

    // Once the condition holds, the executor is drained as well, so that follow-up work has run
    // before a test checks that something did not happen. ASSERT_TRUE leaves this helper only:
    // after a timeout the calling test goes on to its own checks.
    void waitFor(const std::function<bool()>& done) {
        ASSERT_TRUE(executor->runUntil(done, 15.0));
        executor->runUntilIdle();
    }

    // The fetch runs on the import context and waits for it. A failed fetch gives an empty list,
    // just as a fetch that matches nothing does.
    template <typename Entity>
    std::vector<std::shared_ptr<Entity>> stored(std::optional<platform::Predicate> predicate = std::nullopt) {
        std::vector<std::shared_ptr<Entity>> rows;
        manager->backMOC()->performAndWait([&] {
            auto request = Entity::fetchRequest();
            request.predicate = predicate;
            rows = manager->backMOC()->fetch(request).value_or(rows);
        });
        return rows;
    }

    // Gives null until the airport has been stored. Tests that dereference the result directly
    // call downloadSample first.
    std::shared_ptr<_Airport> airport() {
        auto rows = stored<_Airport>(platform::KeyPath("icao") == "TEST");
        return rows.empty() ? nullptr : rows.front();
    }

    // Counts by substring, not by whole path. "/v1/airports/TEST" therefore also matches the
    // longer paths ending in /cartography and /accesscontrols, while "/cartography" picks out the
    // archive alone.
    std::size_t requestsTo(const std::string& part) {
        const auto all = server->requests();
        return std::ranges::count_if(all, [&](const auto& r) { return r.path.find(part) != std::string::npos; });
    }

    // The first refresh of the sample airport, to the end of every import it starts.
    void downloadSample() {
        manager->getOrUpdateAirportInfo("TEST");
        // The imports end at different times, so each has its own condition: the airport with its
        // waiting times, the POIs, the element points and the catalogue. The POIs are counted for
        // TEST only, because a test may have stored rows for other codes before. The announcement
        // count must be exactly 1, so this helper has to come before any other refresh that
        // completes.
        waitFor([&] {
            auto saved = airport();
            return announced.size() == 1 && saved && saved->controls() && manager->airportRequesting().empty() &&
                   this->stored<_Poi>(platform::KeyPath("icao") == "TEST").size() == 400 &&
                   !this->stored<_Plc>().empty() && platform::UserDefaults::standard().boolValue("udCatReady") &&
                   !this->stored<_AiCategory>().empty();
        });
    }

    std::filesystem::path airportFolder() const { return platform::FileLocations::libraryFolder() / "TEST"; }
};

// Three calls are made in all, two here and one in downloadSample, and the server must still see
// one request for each resource. The second half repeats the refresh with unchanged version dates,
// which may ask for the airport and its waiting times but for nothing else.
TEST_F(DataManagerRefresh, TheSampleAirportDownloadsEverythingOnceAndThenNothing) {
    manager->getOrUpdateAirportInfo("TEST");
    manager->getOrUpdateAirportInfo("TEST");  // joins the running refresh
    downloadSample();

    const auto saved = airport();
    manager->backMOC()->performAndWait([&] {
        EXPECT_EQ(saved->buildings().size(), 3u);
        EXPECT_TRUE(saved->fileDownload());
        EXPECT_TRUE(saved->poisCached());
        EXPECT_EQ(saved->poisVerDate(), "2026-11-20T08:30:00Z");
        EXPECT_EQ(saved->airportControls()->controls.size(), 3u);
    });
    for (const char* file : {"cartography.mbtiles", "layers.json", "navigation.geojson", "config.json"}) {
        EXPECT_TRUE(std::filesystem::is_regular_file(airportFolder() / file)) << file;
    }
    EXPECT_EQ(requestsTo("/v1/airports/TEST"), 1u + 1u + 1u) << "airport, archive and waiting times";
    EXPECT_EQ(kitPrefetch->prefetched, (std::vector<std::string>{"1", "-1"})) << "each kit id once, in answer order";
    EXPECT_EQ(announced, (std::vector<AirportsDBCache>{{AirportsDBCache::Kind::added, "TEST"}}));
    // The sequence starts with service, goes on to download at 0.0 and ends at progress 1.0. The
    // number of progress steps between is left open, as it depends on how the transfer is cut into
    // pieces.
    ASSERT_GE(observer->states.size(), 3u);
    EXPECT_EQ(observer->states.front(), (RequestRecord{DownloadState::service, 0.0}));
    EXPECT_EQ(observer->states[1], (RequestRecord{DownloadState::download, 0.0}));
    EXPECT_TRUE(std::ranges::any_of(observer->states, [](const auto& r) {
        return r.state == DownloadState::download && r.progress > 0 && r.progress <= 1;
    })) << "progress while the archive downloads";
    EXPECT_EQ(observer->states.back().progress, 1.0);
    EXPECT_EQ(stored<_Poi>(platform::KeyPath("idPoi") == 10000).front()->subcategories().size(), 2u)
        << "linked once the catalogue arrived";

    // The log and the states are cleared so that the zeros below speak of the second refresh
    // alone. With nothing to download, the state goes from service straight to finish without
    // passing through download.
    server->clearRequests();
    observer->states.clear();
    manager->getOrUpdateAirportInfo("TEST");
    waitFor([&] { return announced.size() == 2 && requestsTo("accesscontrols") == 1; });
    EXPECT_EQ(requestsTo("/cartography"), 0u);
    EXPECT_EQ(requestsTo("/pois/"), 0u) << "neither the POI list nor the catalogue";
    EXPECT_EQ(requestsTo("/elements/"), 0u);
    EXPECT_EQ(observer->states,
              (std::vector<RequestRecord>{{DownloadState::service, 0.0}, {DownloadState::finish, 1.0}}));
}

// Changes three things at once: a new archive date, a new POI date with 100 of the 400 features
// left, and the third building removed. Buildings vanish with the import itself, while POIs stay
// until deletePoiOlderThan is called.
TEST_F(DataManagerRefresh, ANewVersionDateReplacesWhatChangedAndDeletesWhatWentAway) {
    downloadSample();
    // A file that is not part of any archive. It disappears only if the folder is replaced as a
    // whole, and would survive if the new archive were unpacked over the old one.
    std::ofstream(airportFolder() / "stale.txt") << "from the old archive";

    auto next = SampleAnswers::airport();
    auto answer = Json::parse(next.airport);
    answer["cartography_version_date"] = "2026-12-01T00:00:00Z";
    answer["pois_version_date"] = "2026-12-01T00:00:00Z";
    answer["buildings"].erase(2);
    next.airport = answer.dump();
    auto pois = Json::parse(next.pois);
    pois["features"].erase(pois["features"].begin() + 100, pois["features"].end());
    next.pois = pois.dump();
    serve(next);
    // Dates the second import a minute after the first. The delete by age further down relies on
    // this to tell the 100 renewed rows from the 300 that were left alone.
    executor->clock().advance(60);

    manager->getOrUpdateAirportInfo("TEST");
    // Ready once the POI list is in (the old archive still unpacked), and again with the new archive.
    waitFor([&] {
        // The third announcement counts from the start of the test: one from downloadSample and
        // two from this refresh. The POI count is still 400 here, because the import updates the
        // 100 listed rows and leaves the other 300 in place.
        return announced.size() == 3 && requestsTo("/elements/") == 1 && stored<_Poi>().size() == 400 &&
               manager->airportRequesting().empty();
    });
    EXPECT_EQ(stored<_Building>().size(), 2u);
    EXPECT_FALSE(std::filesystem::exists(airportFolder() / "stale.txt")) << "the folder holds the new archive only";
    EXPECT_TRUE(std::filesystem::exists(airportFolder() / "config.json"));

    // The map deletes the POIs older than the last import at its next drawing.
    const double stamp = platform::UserDefaults::standard().doubleValue("poiUpdateTimeTEST");
    // The key is "poiUpdateTime" followed by the airport code and holds the time of the last
    // import. Rows carrying that time stay and earlier ones go, which takes the count from 400 to
    // 100.
    manager->deletePoiOlderThan(stamp, "TEST");
    executor->runUntilIdle();
    EXPECT_EQ(stored<_Poi>().size(), 100u);
    EXPECT_TRUE(manager->lastPoisHasBeenDelete());
}

// The answer announces a newer archive but carries no cartography_url. Since an unpacked archive
// is already there, the refresh has to end in finish with no failure reported and no request for
// the archive.
TEST_F(DataManagerRefresh, ANewerArchiveWithoutAnAddressLeavesTheCompleteAirportReady) {
    downloadSample();
    auto next = SampleAnswers::airport();
    auto answer = Json::parse(next.airport);
    answer["cartography_version_date"] = "2026-12-01T00:00:00Z";
    answer.erase("cartography_url");
    next.airport = answer.dump();
    serve(next);
    observer->states.clear();

    manager->getOrUpdateAirportInfo("TEST");
    waitFor([&] { return announced.size() == 2 && manager->airportRequesting().empty(); });
    EXPECT_EQ(observer->failures, std::vector<std::string>{});
    EXPECT_EQ(announced.back(), (AirportsDBCache{AirportsDBCache::Kind::added, "TEST"}));
    EXPECT_EQ(observer->states,
              (std::vector<RequestRecord>{{DownloadState::service, 0.0}, {DownloadState::finish, 1.0}}));
    EXPECT_EQ(requestsTo("/cartography"), 0u);
    EXPECT_TRUE(airport()->fileDownload()) << "the unpacked archive stays in use";
}

// Pairs a fault with the label that SCOPED_TRACE prints, so that a failing check names the case it
// belongs to.
struct ArchiveFault {
    const char* name;
    readapi::ReadApiFault fault;
};

// Runs one refresh for each of three faults: an error status, a transfer that breaks off and a
// body that is cut short. Whatever the cause, the failure is reported, the request is closed, the
// folder in use is untouched and the airport stays marked as not downloaded.
TEST_F(DataManagerRefresh, AFailedArchiveIsReportedAndLeavesTheOldFolder) {
    downloadSample();
    std::ofstream(airportFolder() / "kept.txt") << "from the archive in use";
    // Collects the names of the direct children of the library folder. Comparing the sets before
    // and after shows a leftover working folder under any name, but not a change inside the
    // airport's folder, which is what kept.txt is for.
    const auto libraryEntries = [] {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(platform::FileLocations::libraryFolder())) {
            names.insert(entry.path().filename().string());
        }
        return names;
    };
    const auto before = libraryEntries();
    for (const auto& [name, fault] : {ArchiveFault{"error page", readapi::ReadApiFault::withStatus(500)},
                                      ArchiveFault{"cut transfer", readapi::ReadApiFault::cut()},
                                      ArchiveFault{"truncated archive", readapi::ReadApiFault::truncatedBody()}}) {
        SCOPED_TRACE(name);
        // An airport without an unpacked archive downloads it again.
        manager->backMOC()->performAndWait([&] {
            // The version dates have not changed since downloadSample, so without this reset the
            // refresh would skip the archive and the fault would never be reached. The flag is set
            // on the import context, where the object belongs, and saved.
            airport()->fileDownload = false;
            (void)manager->backMOC()->save();
        });
        server->failNext("/api/v1/airports/TEST/cartography", fault);
        // Cleared before the refresh so that the wait below ends on this pass's failure and not on
        // one left from the pass before.
        observer->failures.clear();
        manager->getOrUpdateAirportInfo("TEST");
        waitFor([&] { return !observer->failures.empty() && manager->airportRequesting().empty(); });
        EXPECT_TRUE(std::filesystem::exists(airportFolder() / "kept.txt"));
        EXPECT_FALSE(airport()->fileDownload()) << "so the next refresh downloads again";
        EXPECT_EQ(libraryEntries(), before) << "no temporary folder stays behind";
    }
}

// Each case lowers one limit and keeps the defaults for the others, so a refusal can be put down
// to that limit. The files are served without any fault here: the manager itself has to stop.
TEST_F(DataManagerRefresh, AnArchiveBeyondItsOwnCapsIsRefusedAndLeavesTheOldFolder) {
    downloadSample();
    std::ofstream(airportFolder() / "kept.txt") << "from the archive in use";
    struct Case {
        const char* name;
        DataManager::ArchiveLimits limits;
    };
    Case cases[] = {{"download cap", {}}, {"unpacked cap", {}}, {"entry count", {}}};
    cases[0].limits.maximumDownloadBytes = 1000;
    cases[1].limits.unpacked.maxTotalBytes = 1000;
    // The archive unpacks to at least four files, the ones the first test looks for, so a limit of
    // three entries is enough to refuse it.
    cases[2].limits.unpacked.maxEntries = 3;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        manager->setArchiveLimits(c.limits);
        manager->backMOC()->performAndWait([&] {
            airport()->fileDownload = false;
            (void)manager->backMOC()->save();
        });
        observer->failures.clear();
        manager->getOrUpdateAirportInfo("TEST");
        waitFor([&] { return !observer->failures.empty() && manager->airportRequesting().empty(); });
        EXPECT_TRUE(std::filesystem::exists(airportFolder() / "kept.txt"));
        EXPECT_FALSE(airport()->fileDownload());
    }
}

// Compares the two kinds of request. JSON calls get 60 seconds both as timeoutInterval and in
// total. The archive keeps 60 for timeoutInterval, but its total grows with the download cap:
// every 128 KiB of cap adds one second, so each MiB adds 8.
TEST_F(DataManagerRefresh, TheArchiveWaitsAsLongAsItsCapTakesAtASlowLinkWhileJsonCallsKeepTheirMinute) {
    const auto url = *platform::URL::fromString("https://read.example.test/archive.zip");
    const auto json = DownloadProtocol::makeRequest(url, {}, HTTPMethod::GET, {});
    EXPECT_EQ(json.timeoutInterval, 60);
    EXPECT_EQ(json.totalTimeoutInterval, 60);
    const DataManager::ArchiveLimits limits;
    const auto archive = manager->archiveRequest(url);
    EXPECT_EQ(archive.timeoutInterval, 60);
    EXPECT_EQ(archive.maximumBodyBytes, limits.maximumDownloadBytes);
    // 20 MiB at 2 Mbit/s takes 80 s; the archive's cap at 128 KiB/s far longer.
    EXPECT_DOUBLE_EQ(archive.totalTimeoutInterval, 60 + limits.maximumDownloadBytes / (128.0 * 1024));
}

// Tries a plain http address, another scheme and a text that is no address. Each must give exactly
// one failure and leave no entry in airportRequesting, since a refresh that is still listed there
// would be joined instead of started again.
TEST_F(DataManagerRefresh, UntrustedArchiveAddressesAreRefusedAndReported) {
    downloadSample();
    for (const char* address : {"http://example.invalid/archive.zip", "ftp://127.0.0.1/a.zip", "not an address"}) {
        observer->failures.clear();
        manager->backMOC()->performAndWait([&] { manager->downloadFile(airport(), address); });
        EXPECT_EQ(observer->failures.size(), 1u) << address;
        EXPECT_TRUE(manager->airportRequesting().empty()) << "a later refresh can start";
    }
    // The code is used as a folder name, so a code with a path step in it and one in lower case
    // give no folder at all, while a code of four capitals does.
    EXPECT_FALSE(DataManager::airportFolder("../x"));
    EXPECT_FALSE(DataManager::airportFolder("test"));
    EXPECT_TRUE(DataManager::airportFolder("LEBB"));
}

// Checks the order of a language change: the delete is queued first and has no effect until the
// executor runs. After it the POIs are gone and poisCached is false, so the next refresh fetches
// the list again although its version date is the same.
TEST_F(DataManagerRefresh, ALanguageChangeDropsLocalizedDataOnTheImportContext) {
    downloadSample();
    server->clearRequests();
    manager->invalidateLocalizedDatas();
    EXPECT_EQ(executor->pendingTaskCount(), 1u) << "queued on the import context, not run in place";
    executor->runUntilIdle();
    EXPECT_TRUE(stored<_Poi>().empty());
    EXPECT_FALSE(airport()->poisCached());
    // No refresh has been asked for at this point, so the categories that appear here come from
    // the request that invalidateLocalizedDatas makes itself.
    waitFor([&] { return !stored<_AiCategory>().empty(); });  // the catalogue is asked again at once

    manager->getOrUpdateAirportInfo("TEST");
    waitFor([&] { return announced.size() == 2 && stored<_Poi>().size() == 400; });
    EXPECT_EQ(requestsTo("/cartography"), 0u) << "the archive is not language-dependent";
}

// Follows the request count through the cycle. Making the airport current asks once, 314 seconds
// later the count is still 1, and at 315 it becomes 2. After the airport is cleared, the armed
// timer fires one last time for a third request, which neither posts a notification nor arms the
// timer again.
TEST_F(DataManagerRefresh, WaitingTimesRefreshEvery315SecondsWhileTheAirportIsCurrent) {
    downloadSample();
    server->clearRequests();
    std::shared_ptr<_Airport> viewAirport;
    // The current airport is an object of the view context, so it is fetched and handed over on
    // the main queue, unlike the rows from stored, which belong to the import context.
    platform::DispatchQueue::main().sync([&] {
        auto request = _Airport::fetchRequest();
        viewAirport = manager->container().viewContext()->fetch(request)->front();
        manager->setCrtAirport(viewAirport);
    });
    EXPECT_EQ(manager->crtAirportControls()->controls.size(), 3u);
    EXPECT_EQ(manager->airportBuilGeoForID().size(), 3u);
    waitFor([&] { return controlsChanged == 1; });
    ASSERT_TRUE(manager->controlsRefreshTimer());
    EXPECT_EQ(manager->controlsRefreshTimer()->interval(), 315.0);

    executor->advanceBy(314);
    EXPECT_EQ(requestsTo("accesscontrols"), 1u);
    executor->advanceBy(1);
    waitFor([&] { return controlsChanged == 2; });
    EXPECT_EQ(requestsTo("accesscontrols"), 2u) << "the timer asked again and was armed anew";

    platform::DispatchQueue::main().sync([&] { manager->setCrtAirport(nullptr); });
    executor->advanceBy(315);
    waitFor([&] { return requestsTo("accesscontrols") == 3u && airport()->controls(); });
    // Two further intervals, 630 seconds, in which a timer that was still armed would have raised
    // the count to at least 4.
    executor->advanceBy(315 * 2);
    executor->runUntilIdle();
    EXPECT_EQ(requestsTo("accesscontrols"), 3u) << "a code no longer current stops the cycle";
    EXPECT_EQ(controlsChanged, 2);
}

// The first request succeeds and arms the timer; the second, 315 seconds later, gets status 500.
// Another 945 seconds, three intervals, must then pass without a request, and controlsChanged
// stays at 1 because the failed answer announces nothing.
TEST_F(DataManagerRefresh, AFailedWaitingTimesRefreshEndsTheCycle) {
    downloadSample();
    server->clearRequests();
    platform::DispatchQueue::main().sync(
        [&] { manager->setCrtAirport(manager->container().viewContext()->fetch(_Airport::fetchRequest())->front()); });
    waitFor([&] { return controlsChanged == 1; });
    server->failNext("/api/v1/airports/TEST/accesscontrols", readapi::ReadApiFault::withStatus(500));
    executor->advanceBy(315);
    waitFor([&] { return requestsTo("accesscontrols") == 2u; });
    executor->advanceBy(315 * 3);
    executor->runUntilIdle();
    EXPECT_EQ(requestsTo("accesscontrols"), 2u) << "the timer is one-shot: nothing arms it after a failure";
    EXPECT_EQ(controlsChanged, 1);
    platform::DispatchQueue::main().sync([&] { manager->setCrtAirport(nullptr); });
}

// The catalogue is handed in directly, without the server: the sample's list is decoded and cut to
// its first entry. At least two categories are required beforehand, as otherwise there would be
// nothing to remove and the test would prove nothing.
TEST_F(DataManagerRefresh, ACatalogueImportRemovesTheCategoriesTheAnswerNoLongerHolds) {
    downloadSample();
    auto catalogue = ServerCategory::decodeList(SampleAnswers::dataset().catalogue);
    ASSERT_GE(catalogue.size(), 2u);
    const std::int64_t kept = catalogue.front().id;
    catalogue.resize(1);
    executor->clock().advance(60);
    manager->getOrUpdateCatCatalog(true, catalogue);
    executor->runUntilIdle();
    const auto categories = stored<_AiCategory>();
    ASSERT_EQ(categories.size(), 1u);
    manager->backMOC()->performAndWait([&] { EXPECT_EQ(categories.front()->idCat(), kept); });
}

// Goes through the sources in turn: offline with an empty store, online, online with one row
// hidden, online with a list of live ids, and offline again with a filled store. With count rows
// stored, the answers hold count, then count - 1, and count again when offline.
TEST_F(DataManagerRefresh, GeofencesComeFromTheServerOnceAndThenFromTheSession) {
    using Rows = std::optional<std::vector<std::shared_ptr<_CDGeofence>>>;
    auto ask = [&](std::optional<std::vector<std::int64_t>> live) {
        std::optional<std::pair<bool, Rows>> result;
        // The call is made on the import context, and its callback fills result. The list of ids
        // is captured by value because the block is only queued here and runs once waitFor drives
        // the executor.
        manager->backMOC()->perform([&, live] {
            manager->catchOrUpdateGeofences("TEST", live, [&](bool ok, Rows rows) { result.emplace(ok, rows); });
        });
        waitFor([&] { return result.has_value(); });
        return *result;
    };
    platform::Reachability::setNetworkStatus(platform::NetworkStatus::NotReachable);
    EXPECT_FALSE(ask(std::nullopt).first) << "offline with nothing stored";
    platform::Reachability::setNetworkStatus(platform::NetworkStatus::ReachableViaWiFi);

    const auto fresh = ask(std::nullopt);
    ASSERT_TRUE(fresh.first);
    const auto count = fresh.second->size();
    ASSERT_GT(count, 1u);
    EXPECT_EQ(stored<_CDGeofence>().size(), count);

    std::int64_t hidden = 0;
    manager->backMOC()->performAndWait([&] {
        hidden = fresh.second->front()->idGeo();
        // Set on the import context, the same one that catchOrUpdateGeofences is called on, so the
        // next question sees the flag.
        fresh.second->front()->noShowAgain = true;
    });
    const auto again = ask(std::nullopt);
    EXPECT_EQ(again.second->size(), count - 1) << "what the user hid is not handed out";
    EXPECT_EQ(stored<_CDGeofence>().size(), count) << "updated, not added again";

    const auto live = ask(std::vector<std::int64_t>{hidden});
    EXPECT_TRUE(live.first);
    manager->backMOC()->performAndWait([&] {
        for (const auto& row : *live.second) EXPECT_EQ(row->frecuency(), "always");
    });

    platform::Reachability::setNetworkStatus(platform::NetworkStatus::NotReachable);
    EXPECT_EQ(ask(std::nullopt).second->size(), count) << "offline: every stored row, hidden ones too";
    platform::Reachability::setNetworkStatus(platform::NetworkStatus::ReachableViaWiFi);
}

// "0042" and "42" both become the number 42 but belong to different airports, so they remain two
// rows. "A12" is no number: its idPoi is 0 and the text is kept in idPoiText. That makes three
// rows in all.
TEST_F(DataManagerRefresh, PoisAreKeyedByAirportAndElementPointsKeepTheirIntegerId) {
    const auto feature = [](const char* id) {
        return Json{
            {"geometry", {{"coordinates", {1.0, 2.0}}}},
            {"properties",
             {{"id", id}, {"building", 1}, {"level", 1}, {"routable", true}, {"priority", 1}, {"subcategories", {1}}}}};
    };
    manager->catchPois(Json{{"features", {feature("0042"), feature("A12")}}}, "AAAA");
    manager->catchPois(Json{{"features", {feature("42")}}}, "BBBB");
    executor->runUntilIdle();
    const auto pois = stored<_Poi>();
    ASSERT_EQ(pois.size(), 3u);
    EXPECT_EQ(stored<_Poi>(platform::KeyPath("idPoi") == 42).size(), 2u) << "one per airport";
    EXPECT_EQ(stored<_Poi>(platform::KeyPath("idPoiText") == "A12").front()->idPoi(), 0);

    downloadSample();
    const auto points = stored<_Plc>();
    ASSERT_FALSE(points.empty());
    manager->backMOC()->performAndWait([&] {
        for (const auto& point : points) {
            // Ids made of digits alone must give the same text when written back from idPlc. Ids
            // with any other character are passed over, since they have no number to compare with.
            const auto number = point->idPlcS()->find_first_not_of("0123456789") == std::string::npos;
            if (number) {
                EXPECT_EQ(std::to_string(point->idPlc()), *point->idPlcS());
            }
        }
    });
}

// The lists are imported one after another under one code, and none of them may throw. In the
// last, the empty object has no properties, the second feature has the number 7 as its id and the
// third has a text in place of properties, so only the feature with the text id "7" can give a
// row.
TEST_F(DataManagerRefresh, DamagedPoiListsImportOnlyTheFeaturesThatCarryAnId) {
    const Json good = {{"properties", {{"id", "7"}, {"building", 1}, {"level", 1}}}};
    const Json answers[] = {
        Json{{"type", "FeatureCollection"}},  // no feature list
        Json{{"features", "7"}},              // not a list
        Json{{"features", {good, 7}}},        // an entry that is no object
        Json{{"features", {Json::object(), {{"properties", {{"id", 7}}}}, {{"properties", "x"}}, good}}},
    };
    for (const auto& answer : answers) manager->catchPois(answer, "CCCC");
    executor->runUntilIdle();
    const auto pois = stored<_Poi>(platform::KeyPath("icao") == "CCCC");
    ASSERT_EQ(pois.size(), 1u) << "only the last answer's one feature with a text id";
    EXPECT_EQ(pois.front()->idPoi(), 7);
}

// Three airports each get one POI and one element point. AAAA is on the list to keep and BBBB is
// the current airport, so CCCC is the one that goes, together with its rows and with a single
// delete announcement.
TEST_F(DataManagerRefresh, UnusedAirportsGoWithTheirPoisAndElementPointsButNotTheCurrentOne) {
    manager->backMOC()->performAndWait([&] {
        auto& context = *manager->backMOC();
        for (const char* code : {"AAAA", "BBBB", "CCCC"}) {
            _Airport::insertInto(context)->icao = code;
            _Poi::insertInto(context)->icao = code;
            _Plc::insertInto(context)->icao = code;
        }
        // Saved before the next step because the view context, a different one, has to find BBBB
        // in the store.
        ASSERT_TRUE(context.save());
    });
    platform::DispatchQueue::main().sync([&] {
        auto request = _Airport::fetchRequest();
        request.predicate = platform::KeyPath("icao") == "BBBB";
        manager->setCrtAirport(manager->container().viewContext()->fetch(request)->front());
    });
    manager->backMOC()->performAndWait([&] { manager->deleteNotUseAirport({"AAAA"}); });
    std::vector<std::string> left;
    for (const auto& row : stored<_Airport>()) left.push_back(*row->icao());
    // The fetch sets no sort order, so the codes are sorted before they are compared.
    std::ranges::sort(left);
    EXPECT_EQ(left, (std::vector<std::string>{"AAAA", "BBBB"}));
    EXPECT_TRUE(stored<_Poi>(platform::KeyPath("icao") == "CCCC").empty());
    EXPECT_TRUE(stored<_Plc>(platform::KeyPath("icao") == "CCCC").empty());
    EXPECT_EQ(stored<_Poi>().size(), 2u);
    EXPECT_EQ(announced, (std::vector<AirportsDBCache>{{AirportsDBCache::Kind::delete_, "CCCC"}}));
}

// Tells three outcomes apart: a listed POI is found without an error, an id missing from a list
// that did arrive gives code 0, and a failed request gives code 1. No refresh runs in this test,
// so the 400 stored POIs come from the check itself.
TEST_F(DataManagerRefresh, ThePoiCheckFindsAListedPoiAndStoresTheList) {
    std::vector<std::pair<bool, std::optional<std::int64_t>>> results;
    PoiServerCheck check(manager);
    auto run = [&](std::int64_t id) {
        check.callServerAndCheckPoi(id, "TEST", std::nullopt, [&](bool found, std::optional<platform::Error> error) {
            results.emplace_back(found, error ? std::optional(error->code) : std::nullopt);
        });
        waitFor([&] { return !results.empty(); });
        auto result = results.back();
        // Emptied after each run, because the wait in the next one ends as soon as results holds
        // an entry.
        results.clear();
        return result;
    };
    EXPECT_EQ(run(10000), (std::pair<bool, std::optional<std::int64_t>>{true, std::nullopt}));
    executor->runUntilIdle();
    EXPECT_EQ(stored<_Poi>().size(), 400u);
    EXPECT_EQ(run(77), (std::pair<bool, std::optional<std::int64_t>>{false, 0}));
    server->failNext("/api/v2/pois/TEST", readapi::ReadApiFault::withStatus(500));
    EXPECT_EQ(run(10000), (std::pair<bool, std::optional<std::int64_t>>{false, 1}));
}

}  // namespace
}  // namespace palvexa
