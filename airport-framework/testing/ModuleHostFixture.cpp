/*
 * Readies a process for one case that drives the module: console capture, the read API, the kit's
 * cloud with its account, then virtual time. The executor is made last, so TearDown takes its
 * absence to mean that there is nothing to wind down.
 */
#include "ModuleHostFixture.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <utility>

#include "Common/Console.h"
#include "NetworkRest/OBNServices.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Reachability.h"

namespace palvexa::testing {
namespace {

// Written to a folder of the process's own and read back, before the scratch folder is the root.
readapi::ReadApiDataset datasetOf(const std::vector<SampleAirportOptions>& airports) {
    // The process id keeps test processes running side by side out of each other's folders.
    const auto root =
        std::filesystem::temp_directory_path() / ("palvexa-module-host-sample-" + std::to_string(::getpid()));
    std::vector<std::filesystem::path> folders;
    for (const auto& airport : airports) {
        folders.push_back(root / std::to_string(folders.size()));
        writeSampleAirport(folders.back().string(), airport);
    }
    auto dataset = readapi::ReadApiDataset::fromFolders(folders);
    // The dataset holds the file contents themselves, so the folders are no longer needed.
    std::filesystem::remove_all(root);
    return dataset;
}

}  // namespace

ModuleHostFixture::ModuleHostFixture(ModuleHostOptions options) : options_(std::move(options)) {}

void ModuleHostFixture::SetUp() {
    static bool caseRan = false;
    // The exchange returns the old value and marks the process as used, so only the first case
    // sees false.
    if (std::exchange(caseRan, true)) {
        GTEST_SKIP() << "the module and the data manager of this process already served a case";
    }
    Console::setSink([this](const std::string& line) {
        consoleLines.push_back(line);
        if (std::getenv("PALVEXA_TEST_CONSOLE")) std::cerr << line << '\n';
    });
    platform::Reachability::setNetworkStatus(platform::NetworkStatus::ReachableViaWiFi);
    if (!options_.preferredLanguages.empty()) platform::setPreferredLanguages(options_.preferredLanguages);
    readapi::ReadApiFixtureServer::Options serverOptions;
    serverOptions.dataset = datasetOf(options_.airports);
    server = std::make_unique<ServedReadApi>(std::move(serverOptions));
    kitCloud.start();
    OBNServices::setDashboardURL(kitCloud.baseUrl());
    ASSERT_TRUE(OBNServices::provideAPIKey(kitCloud.account().apiKey, kitCloud.account().email));
    executor = std::make_unique<platform::ManualExecutor>();
    executor->clock().setSecondsSince1970(1'797'000'000.0);  // after the catalogue's version date
}

void ModuleHostFixture::TearDown() {
    if (!executor) return;  // skipped
    // Work still queued runs while both servers can answer it.
    executor->runUntilIdle();
    Console::setSink(nullptr);
    executor.reset();
    server.reset();
    kitCloud.stop();
}

// A failed assertion here returns from this helper only; the calling case goes on unless it checks
// for the failure.
void ModuleHostFixture::waitFor(const std::function<bool()>& done) {
    ASSERT_TRUE(executor->runUntil(done, options_.waitLimit));
    executor->runUntilIdle();
}

}  // namespace palvexa::testing
