#pragma once
// A kit talking to the loopback kit-cloud fixture over real HTTP, on a manual executor: queues
// run on the test's thread, network completions are awaited in real time.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Communication/OBNNetworkManager.h"
#include "DebugTool/OBNConsole.h"
#include "FixtureServer.h"
#include "KitSandbox.h"
#include "NetworkRest/OBNServices.h"
#include "NetworkRest/WKRCommunicationManager.h"
#include "platform/testing/ScratchFolder.h"
#include "platform/foundation/ManualExecutor.h"
#include "platform/network/URLSession.h"

class CloudTest : public ::testing::Test {
protected:
    explicit CloudTest(fixture::FixtureServer::Options options = {}) : server(std::move(options)) {
        OBNConsole::setSink([this](const std::string& line) { consoleLines.push_back(line); });
        OBNServices::clearAllData();
        server.start();
        session = platform::URLSession::make(platform::URLSessionConfiguration::defaultConfiguration());
        queue = WKRCommunicationManager::make(server.baseUrl(), session);
        network = OBNNetworkManager::make(queue, session);
    }

    ~CloudTest() override {
        session->invalidateAndCancel();
        server.stop();
        OBNServices::clearAllData();
        OBNConsole::setSink(nullptr);
    }

    void configureWithApiKey() {
        ASSERT_TRUE(OBNServices::provideAPIKey(server.account().apiKey, server.account().email));
    }

    // Runs the executor until the condition holds; fails the test after ten real seconds.
    void runUntil(const std::function<bool()>& done) { ASSERT_TRUE(executor.runUntil(done, 10.0)); }

    std::vector<fixture::RecordedRequest> requestsTo(const std::string& pathPrefix) const {
        std::vector<fixture::RecordedRequest> found;
        for (const auto& request : server.requests()) {
            if (request.path.rfind(pathPrefix, 0) == 0) found.push_back(request);
        }
        return found;
    }

    platform::ManualExecutor executor;
    KitSandbox sandbox;
    platform::testing::ScratchFolder scratch;  // the app's root folder for the test
    const std::filesystem::path& root = scratch.path();
    fixture::FixtureServer server;
    std::vector<std::string> consoleLines;
    std::shared_ptr<platform::URLSession> session;
    std::shared_ptr<WKRCommunicationManager> queue;
    std::shared_ptr<OBNNetworkManager> network;
};
