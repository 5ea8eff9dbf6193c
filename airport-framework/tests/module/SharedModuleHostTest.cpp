// A host program drives the process's module with the real data manager, against the loopback read
// API serving the generated sample airport and the loopback kit cloud, on virtual time. One case
// only: the module, the data manager and the kit's repository live for the whole process.
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include <gtest/gtest.h>

#include "Common/Console.h"
#include "Common/ModuleNotifications.h"
#include "Common/ReadApiSettings.h"
#include "FixtureServer.h"
#include "Model/DataManager.h"
#include "Model/_AiCategory.h"
#include "Model/_Airport.h"
#include "Module/IndoorModule.h"
#include "ModuleNeighboursFakes.h"
#include "NetworkRest/OBNServices.h"
#include "ReadApiFixtureServer.h"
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

readapi::ReadApiDataset sampleDataset() {
    const auto folder =
        std::filesystem::temp_directory_path() / ("palvexa-module-host-sample-" + std::to_string(::getpid()));
    writeSampleAirport(folder.string(), SampleAirportOptions::standard());
    auto dataset = readapi::ReadApiDataset::fromFolders({folder});
    std::filesystem::remove_all(folder);
    return dataset;
}

class SharedModuleHost : public ::testing::Test {
protected:
    platform::testing::ScratchFolder folder;
    std::unique_ptr<readapi::ReadApiFixtureServer> server;
    fixture::FixtureServer kitCloud;
    std::unique_ptr<platform::ManualExecutor> executor;
    std::vector<AirportsDBCache> announced;
    platform::ObserverToken token;

    void SetUp() override {
        if (!getenv("PALVEXA_TEST_CONSOLE")) Console::setSink([](const std::string&) {});
        platform::Reachability::setNetworkStatus(platform::NetworkStatus::ReachableViaWiFi);
        platform::setPreferredLanguages({"es-ES"});
        readapi::ReadApiFixtureServer::Options options;
        options.dataset = sampleDataset();
        server = std::make_unique<readapi::ReadApiFixtureServer>(std::move(options));
        server->start();
        ReadApiSettings settings;
        settings.development = {server->baseUrl(), "read-api-fixture-secret"};
        ReadApiSettings::use(settings);
        kitCloud.start();
        OBNServices::setDashboardURL(kitCloud.baseUrl());
        ASSERT_TRUE(OBNServices::provideAPIKey(kitCloud.account().apiKey, kitCloud.account().email));
        executor = std::make_unique<platform::ManualExecutor>();
        executor->clock().setSecondsSince1970(1'797'000'000.0);  // after the catalogue's version date
        token = platform::NotificationCenter::defaultCenter().addObserver(
            AirportsDBCache::changed, nullptr, [this](const auto& notification) {
                if (auto payload = AirportsDBCache::from(notification)) announced.push_back(*payload);
            });
    }
    void TearDown() override {
        platform::NotificationCenter::defaultCenter().removeObserver(token);
        executor->runUntilIdle();
        executor.reset();
        server->stop();
        kitCloud.stop();
        ReadApiSettings::use(ReadApiSettings());
        Console::setSink(nullptr);
    }

    void waitFor(const std::function<bool()>& done) {
        ASSERT_TRUE(executor->runUntil(done, 15.0));
        executor->runUntilIdle();
    }

    std::size_t kitCloudRequestsTo(const std::string& path) const {
        return std::ranges::count_if(kitCloud.requests(), [&](const auto& r) { return r.path == path; });
    }

    std::size_t requestsTo(const std::string& part) const {
        const auto all = server->requests();
        return std::ranges::count_if(all, [&](const auto& r) { return r.path.find(part) != std::string::npos; });
    }

    bool poisStored() {
        auto& context = *DataManager::shared().backMOC();
        bool cached = false;
        context.performAndWait([&] {
            auto request = _Airport::fetchRequest();
            request.predicate = platform::KeyPath("icao") == "TEST";
            const auto rows = context.fetch(request);
            cached = rows && !rows->empty() && rows->front()->poisCached();
        });
        return cached;
    }
};

TEST_F(SharedModuleHost, StartFetchesTheMissingCatalogueAndAnAirportIsCachedOnceComplete) {
    // Only the neighbours that are not built yet are the host's to connect.
    IndoorModule::connectNeighbours({nullptr, std::make_shared<testing::FakeLocationService>(),
                                     std::make_shared<testing::FakeFlightTickets>(),
                                     std::make_shared<testing::FakeScreens>()});
    auto& module = IndoorModule::shared();
    auto& defaults = platform::UserDefaults::standard();

    ASSERT_FALSE(defaults.boolValue(IndoorModule::catalogueReadyKey));
    module.start(false);
    waitFor([&] {
        return defaults.boolValue(IndoorModule::catalogueReadyKey) && !DataManager::shared().updatingCatalog();
    });
    EXPECT_EQ(requestsTo("/pois/catalog"), 1u);
    DataManager::shared().backMOC()->performAndWait(
        [] { EXPECT_FALSE(DataManager::shared().backMOC()->fetch(_AiCategory::fetchRequest())->empty()); });

    server->clearRequests();
    module.start(false);  // the stored catalogue is not asked again
    EXPECT_FALSE(module.airportIsCached("TEST"));

    // The POIs arrive but the archive fails: not cached yet.
    server->failNext("/api/v1/airports/TEST/cartography", readapi::ReadApiFault::withStatus(500));
    module.requestAirportsInfoFromIcaos({"TEST"});
    waitFor([&] {
        return poisStored() && requestsTo("/cartography") == 1 && DataManager::shared().airportRequesting().empty();
    });
    EXPECT_FALSE(module.airportIsCached("TEST")) << "POIs stored, archive missing";
    EXPECT_TRUE(announced.empty());

    module.requestAirportsInfoFromIcaos({"TEST"});
    waitFor([&] { return announced.size() == 1 && DataManager::shared().airportRequesting().empty(); });
    EXPECT_TRUE(module.airportIsCached("TEST"));
    EXPECT_FALSE(module.airportIsCached("test")) << "codes are compared as given";
    EXPECT_EQ(requestsTo("/pois/catalog"), 0u) << "not by the second start, nor by the refreshes";
    // Each refresh has the kit's repository prefetch the airport's kit buildings.
    waitFor([&] { return kitCloudRequestsTo("/api/v1/projects/-1") == 2; });
    EXPECT_EQ(kitCloudRequestsTo("/api/v1/projects/1"), 2u);
}

}  // namespace
}  // namespace palvexa
