// The REST queue's limits against a scripted loopback server over real HTTP: answers capped by
// kind after decompression, a whole-call deadline that frees the queue, and cloud addresses whose
// credentials never reach a log line.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>

#include "Communication/OBNNetworkManager.h"
#include "DebugTool/OBNConsole.h"
#include "DebugTool/OBNDebugTool.h"
#include "Model/OBNFloor.h"
#include "NetworkRest/OBNKitSettings.h"
#include "NetworkRest/OBNServices.h"
#include "NetworkRest/WKRCommunicationManager.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/ManualExecutor.h"
#include "platform/foundation/Reachability.h"
#include "platform/network/URLError.h"
#include "platform/network/URLLog.h"
#include "platform/network/URLSession.h"
#include "platform/testing/ScratchFolder.h"
#include "platform/testing/TestServer.h"

namespace {

using namespace std::chrono_literals;
using platform::ScriptedAnswer;

struct Outcome {
    bool done = false;
    std::optional<WKRData> data;
    std::filesystem::path file;  // where a body answered into a file was
    std::optional<platform::Error> error;
};

platform::URLSessionConfiguration downloadingInto(const std::filesystem::path& folder) {
    auto configuration = platform::URLSessionConfiguration::defaultConfiguration();
    configuration.downloadFolder = folder;
    return configuration;
}

class RequestLimitsTest : public ::testing::Test {
protected:
    void SetUp() override {
        OBNConsole::setSink([this](const std::string& line) { keep(line); });
        platform::setURLLogSink([this](const std::string& line) { keep(line); });
        platform::Reachability::setNetworkStatus(platform::NetworkStatus::ReachableViaWiFi);
        OBNServices::clearAllData();
        ASSERT_TRUE(OBNServices::provideAPIKey("limits-key", "dev@cloud.test"));
        // A token good for an hour, so no call renews it first.
        auto token = std::make_shared<OBNToken>("sub", "dev@cloud.test", "org", executor.clock().secondsSince1970(),
                                                executor.clock().secondsSince1970() + 3600);
        token->strToken = "header.payload.signature";
        token->hasExpiryClaims = true;
        ASSERT_TRUE(OBNServices::provideToken(token));
    }

    void TearDown() override {
        session->invalidateAndCancel();
        OBNServices::clearAllData();
        OBNConsole::setSink(nullptr);
        platform::setURLLogSink(nullptr);
    }

    void useQueue(const std::string& environment, WKRRequestLimits limits = {}) {
        queue = WKRCommunicationManager::make(environment, session, limits);
        network = OBNNetworkManager::make(queue, session);
    }

    // Fetches floor 201's plan from the server's "/maps/201.png"; false when no answer came within the wait.
    bool fetchFloorPlan(double waitSeconds, std::optional<WKRData>& image) {
        OBNFloor floor;
        floor.identifier = "201";
        floor.buildingIdentifier = "101";
        floor.mapURL = std::make_shared<OBNURL>(server.url("/maps/201.png"));
        bool called = false;
        const bool started = network->fetchMapFromFloor(floor, [&](const std::optional<WKRData>& bytes) {
            called = true;
            image = bytes;
        });
        return started && executor.runUntil([&] { return called; }, waitSeconds);
    }

    std::shared_ptr<Outcome> add(const std::string& path, std::int64_t operation) {
        auto outcome = std::make_shared<Outcome>();
        queue->addTask(WKRTask(
            path, {{kWKROperation, operation}},
            [outcome](const WKRData& data, const WKRMapping& mapping) {
                outcome->done = true;
                outcome->data = data;
                // A model archive reaches the handler as a file, never as bytes.
                if (const OBNModelArchive* archive = OBNMappingValue<OBNModelArchive>(mapping)) {
                    EXPECT_TRUE(data.empty());
                    outcome->file = (*archive)->path();
                    outcome->data = platform::files::readContents(outcome->file);
                }
            },
            [outcome](const platform::Error& error) {
                outcome->done = true;
                outcome->error = error;
            }));
        return outcome;
    }

    void waitFor(const std::vector<std::shared_ptr<Outcome>>& outcomes) {
        ASSERT_TRUE(executor.runUntil(
            [&] { return std::all_of(outcomes.begin(), outcomes.end(), [](auto& o) { return o->done; }); }, 20.0));
    }

    std::vector<std::string> loggedLines() {
        std::lock_guard lock(linesMutex);
        return lines;
    }

    platform::ManualExecutor executor;
    platform::TestServer server;
    platform::testing::ScratchFolder downloads;
    std::shared_ptr<platform::URLSession> session = platform::URLSession::make(downloadingInto(downloads.path()));
    std::shared_ptr<WKRCommunicationManager> queue;
    std::shared_ptr<OBNNetworkManager> network;

private:
    void keep(const std::string& line) {
        std::lock_guard lock(linesMutex);
        lines.push_back(line);
    }

    std::mutex linesMutex;
    std::vector<std::string> lines;
};

TEST_F(RequestLimitsTest, AnswersPastTheLimitOfTheirKindFail) {
    WKRRequestLimits limits;
    limits.maximumAnswerBytes = 10'000;
    limits.maximumModelBytes = 100'000;
    limits.maximumImageBytes = 20'000;
    useQueue(server.baseUrl(), limits);
    const std::string fiftyKilobytes(50'000, 'm');
    server.answer("GET", "/api/v1/projects/101/floors", ScriptedAnswer(200).repeatedEndlessly());
    server.answer("GET", "/api/v1/projects/101/pois", ScriptedAnswer::gzipBomb(std::size_t{64} << 20));
    server.answer("GET", "/api/v1/models/101.zip", ScriptedAnswer(200, fiftyKilobytes));
    server.answer("GET", "/api/v1/models/102.zip", ScriptedAnswer(200).repeatedEndlessly());
    server.answer("GET", "/api/v1/icons/large.png", ScriptedAnswer(200, fiftyKilobytes));
    server.answer("GET", "/api/v1/projects/101/events", ScriptedAnswer(200, fiftyKilobytes));
    struct Case {
        std::string path;
        std::int64_t operation;
        bool fits;
    };
    const std::vector<Case> cases{
        {"projects/101/floors", kWKROperationFloors, false}, {"projects/101/pois", kWKROperationPois, false},
        {"models/101.zip", kWKROperationModel, true},        {"models/102.zip", kWKROperationModel, false},
        {"icons/large.png", kWKROperationIcon, false},       {"projects/101/events", kWKROperationEvents, false}};
    std::vector<std::shared_ptr<Outcome>> outcomes;
    for (const auto& c : cases) outcomes.push_back(add(c.path, c.operation));
    waitFor(outcomes);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].path);
        if (cases[i].fits) {
            ASSERT_TRUE(outcomes[i]->data);
            EXPECT_TRUE(*outcomes[i]->data == WKRData(fiftyKilobytes.begin(), fiftyKilobytes.end()));
            EXPECT_EQ(outcomes[i]->file.parent_path(), downloads.path());
            continue;
        }
        ASSERT_TRUE(outcomes[i]->error);
        EXPECT_EQ(outcomes[i]->error->domain, platform::kURLErrorDomain);
        EXPECT_EQ(outcomes[i]->error->code, platform::URLErrorCode::dataLengthExceedsMaximum);
    }
    // Archives went to files, each gone with its handler or its failure.
    EXPECT_TRUE(executor.runUntil([&] { return std::filesystem::is_empty(downloads.path()); }, 5.0));
}

TEST_F(RequestLimitsTest, FloorPlanImagesTakeTheImageLimit) {
    platform::testing::ScratchFolder scratch;
    WKRRequestLimits limits;
    limits.maximumImageBytes = 20'000;
    useQueue(server.baseUrl(), limits);
    server.answer("GET", "/maps/201.png", ScriptedAnswer(200, std::string(50'000, 'p')));
    std::optional<WKRData> image;
    ASSERT_TRUE(fetchFloorPlan(20.0, image));
    EXPECT_FALSE(image);
}

TEST_F(RequestLimitsTest, TrickleFailsAtTheDeadlineAndFreesTheQueue) {
    WKRRequestLimits limits;
    limits.deadlineSeconds = 0.5;  // stands for the 20 s, in short real time
    useQueue(server.baseUrl(), limits);
    server.answer("GET", "/api/v1/projects/101/floors", ScriptedAnswer(200, std::string(200, '[')).trickling(50ms));
    server.answer("GET", "/api/v1/projects/101/paths", ScriptedAnswer(200, "{}"));
    auto trickling = add("projects/101/floors", kWKROperationFloors);
    auto next = add("projects/101/paths", kWKROperationGraph);
    waitFor({trickling, next});
    ASSERT_TRUE(trickling->error);
    EXPECT_EQ(trickling->error->code, platform::URLErrorCode::timedOut);
    EXPECT_EQ(next->data, WKRData({'{', '}'}));
    EXPECT_EQ(queue->machineState(), 0);
}

TEST_F(RequestLimitsTest, JsonCallsHaveTheTwentySecondDeadlineArchivesAndImagesOneGrowingWithTheirCap) {
    useQueue("https://cloud.test");
    EXPECT_EQ(WKRCommunicationManager::requestTimeout(), 20);
    struct Case {
        std::int64_t operation;
        std::int64_t maximum;
        double deadline;
    };
    // An archive or image at its cap still arrives at 128 KiB/s.
    const double modelDeadline = 20 + OBNKitSettings::kDefaultMaximumModelBytes / (128.0 * 1024);
    const double imageDeadline = 20 + OBNKitSettings::kDefaultMaximumImageBytes / (128.0 * 1024);
    for (const Case c : {Case{kWKROperationFloors, OBNKitSettings::kDefaultMaximumAnswerBytes, 20},
                         Case{kWKROperationModel, OBNKitSettings::kDefaultMaximumModelBytes, modelDeadline},
                         Case{kWKROperationIcon, OBNKitSettings::kDefaultMaximumImageBytes, imageDeadline},
                         Case{kWKROperationOrganization, OBNKitSettings::kDefaultMaximumAnswerBytes, 20},
                         Case{kWKROperationToken, OBNKitSettings::kDefaultMaximumAnswerBytes, 20}}) {
        SCOPED_TRACE(c.operation);
        auto request = queue->urlRequestForTask(WKRTask("x", {{kWKROperation, c.operation}}, nullptr, nullptr), "b");
        ASSERT_TRUE(request);
        EXPECT_DOUBLE_EQ(request->totalTimeoutInterval, c.deadline);
        EXPECT_EQ(request->timeoutInterval, 20);
        EXPECT_EQ(request->maximumBodyBytes, c.maximum);
    }
}

TEST_F(RequestLimitsTest, ATricklingFloorPlanFailsAtItsDeadline) {
    WKRRequestLimits limits;
    limits.deadlineSeconds = 0.5;  // stands for the 20 s, in short real time
    limits.maximumImageBytes = 1000;
    useQueue(server.baseUrl(), limits);
    server.answer("GET", "/maps/201.png", ScriptedAnswer(200, std::string(500, 'p')).trickling(50ms));
    std::optional<WKRData> image;
    ASSERT_TRUE(fetchFloorPlan(10.0, image)) << "held beyond its deadline";
    EXPECT_FALSE(image);
}

TEST_F(RequestLimitsTest, PasswordInTheCloudAddressNeverReachesALog) {
    const std::string address = "http://kit:s3cret@127.0.0.1:" + std::to_string(server.port());
    const auto file = std::filesystem::temp_directory_path() / ("palvexa-kit-" + std::to_string(server.port()));
    std::ofstream(file) << "cloud_base_url = " << address << "\n";
    for (const bool fromFile : {true, false}) {
        SCOPED_TRACE(fromFile ? "config file" : "environment");
        if (fromFile)
            ::setenv("PALVEXA_KIT_CONFIG", file.c_str(), 1);
        else
            ::setenv("PALVEXA_KIT_CLOUD_URL", address.c_str(), 1);
        const OBNKitSettings settings = OBNKitSettings::load();
        ::unsetenv("PALVEXA_KIT_CONFIG");
        ::unsetenv("PALVEXA_KIT_CLOUD_URL");
        ASSERT_EQ(settings.cloudBaseURL, address);
        useQueue(settings.cloudBaseURL);
        OBNDebugTool::setShouldLogLowLevel(true);
        server.answer("GET", "/api/v1/projects/101/floors", ScriptedAnswer(200, "[]"));
        server.answer("GET", "/api/v1/projects/101/paths", ScriptedAnswer(200, "{}").dropped());
        auto answered = add("projects/101/floors", kWKROperationFloors);
        auto dropped = add("projects/101/paths", kWKROperationGraph);
        waitFor({answered, dropped});
        OBNDebugTool::setShouldLogLowLevel(false);
        EXPECT_TRUE(answered->data);
        ASSERT_TRUE(dropped->error);
        EXPECT_EQ(dropped->error->userInfo.at(platform::kURLErrorFailingURLStringKey),
                  platform::Value("http://<redacted>@127.0.0.1:" + std::to_string(server.port()) +
                                  "/api/v1/projects/101/paths"));
    }
    std::filesystem::remove(file);
    const auto lines = loggedLines();
    ASSERT_GE(lines.size(), 8u);
    for (const auto& line : lines) EXPECT_EQ(line.find("s3cret"), std::string::npos) << line;
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
        return line.find("url: http://<redacted>@127.0.0.1:") != std::string::npos;
    }));
}

TEST(KitSettings, AnswerLimitsFromFileThenEnvironmentIgnoringBadCounts) {
    std::vector<std::string> console;
    OBNConsole::setSink([&](const std::string& line) { console.push_back(line); });
    const auto path = std::filesystem::temp_directory_path() / "kit-limits-test.conf";
    std::ofstream(path) << "max_answer_bytes = 1000\nmax_model_bytes = 2000\nmax_image_bytes = -5\n";
    ::setenv("PALVEXA_KIT_CONFIG", path.c_str(), 1);
    ::setenv("PALVEXA_KIT_MAX_MODEL_BYTES", "3000", 1);
    ::setenv("PALVEXA_KIT_MAX_ANSWER_BYTES", "lots", 1);
    const OBNKitSettings settings = OBNKitSettings::load();
    ::unsetenv("PALVEXA_KIT_CONFIG");
    ::unsetenv("PALVEXA_KIT_MAX_MODEL_BYTES");
    ::unsetenv("PALVEXA_KIT_MAX_ANSWER_BYTES");
    std::filesystem::remove(path);
    OBNConsole::setSink(nullptr);

    EXPECT_EQ(settings.maximumAnswerBytes, 1000);
    EXPECT_EQ(settings.maximumModelBytes, 3000);
    EXPECT_EQ(settings.maximumImageBytes, OBNKitSettings::kDefaultMaximumImageBytes);
    EXPECT_EQ(console, (std::vector<std::string>{
                           "Orbena >> ignoring setting max_image_bytes: not a whole number of bytes above 0",
                           "Orbena >> ignoring setting max_answer_bytes: not a whole number of bytes above 0"}));
    const WKRRequestLimits limits = WKRRequestLimits::fromSettings(settings);
    EXPECT_EQ(limits.maximumBodyBytesFor(kWKROperationBuildings), 1000);
    EXPECT_EQ(limits.maximumBodyBytesFor(kWKROperationModel), 3000);
    EXPECT_EQ(limits.deadlineSeconds, 20);
}

}  // namespace
