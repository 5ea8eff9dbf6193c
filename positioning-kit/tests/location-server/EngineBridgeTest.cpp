// The engine bridge with the real engine and the sample building's model fetched through the
// repository from the loopback kit cloud, on virtual time: model statuses, start envelopes, the
// one-second tick, answers as locations, and the recording replayed to the same answers.
#include <algorithm>

#include "APIModels/OBNBuildingInfo.h"
#include "CloudTestFixture.h"
#include "Location/Internal/Log/OBNServerMessageLogger.h"
#include "Location/Internal/Sensors/OBNSensorTime.h"
#include "Location/Server/OBNServerDispatcher.h"
#include "Model/OBNLocation.h"
#include "Replay.h"
#include "Repository/OBNCommunicationManager.h"
#include "Repository/OBNInternalCommunicationManager.h"
#include "SampleBuildingDataset.h"
#include "TemporarySampleBuilding.h"
#include "WalkSimulator.h"
#include "platform/foundation/NotificationCenter.h"

namespace fs = std::filesystem;

namespace {

// Runs the server dispatcher against the real engine on a simulated 40-second walk, with the
// building and its model served by a loopback cloud. Setup wires the dispatcher to a package
// manager, whose delegate fills each outgoing message from the walk, and to a receiver that keeps
// states and locations; it then fetches the building information that every start needs. A test
// starts a run, waits until the completion or failure callback has counted, and reads the result
// from the counters, the console lines and the receiver. Those counters and lines pile up over a
// test, so they are cleared between two runs of the same test.
struct Sample {
    TemporarySampleBuilding building{SampleBuildingOptions::small(), "kit-engine-bridge"};
    fixture::CloudDataset dataset = fixture::makeSampleBuildingDataset(building.building());
    SimulatedWalk walk = [this] {
        WalkScenario scenario;
        scenario.seconds = 40;
        return simulateWalk(building.building(), scenario);
    }();
};

// Built once, on first use, and shared by the tests, since generating the building and the walk is
// the same work for each. It is const: a test that needs to change something takes a copy, as the
// setup does with the session.
const Sample& sample() {
    static const Sample shared;
    return shared;
}

fixture::FixtureServer::Options sampleOptions() {
    fixture::FixtureServer::Options options;
    options.dataset = sample().dataset;
    return options;
}

// Fills each tick's set from the simulated walk and records it, as the indoor manager does.
struct WalkFiller : OBNUDPPackageManagerProtocol {
    // Envelopes without a set, such as the configuration and the initial position at the head of
    // the session, are skipped for good because `next` only moves forward. Once the session is
    // used up the message gets no sensor data but is still recorded.
    void completeDataInMessage(OBNMOrbenaMessage& message, OBNDate) override {
        while (next < sets.size() && !sets[next].has_set()) ++next;
        if (next < sets.size()) {
            *message.mutable_set() = sets[next].set();
            *message.mutable_gt() = sets[next].gt();
            ++next;
        }
        // Recording comes after the filling, so the written message holds the same set that the
        // engine gets. The pointer is weak, so the filler does not keep the dispatcher alive; with
        // the dispatcher gone, nothing is written.
        if (auto target = dispatcher.lock()) target->writeMessage(message);
    }
    Session sets;
    size_t next = 0;
    std::weak_ptr<OBNServerDispatcher> dispatcher;
};

// Checks on every call that the answer is attributed to the in-phone server and that the separate
// converged value agrees with the location's quality, so each test that gets an answer checks this
// too.
struct Receiver : OBNServerDispatcherDelegate {
    void didUpdateState(const std::string& server, bool outOfBuilding) override {
        EXPECT_EQ(server, "phone");
        states.push_back(outOfBuilding);
    }
    void didReceiveLocation(const std::string& server, const std::shared_ptr<OBNLocation>& location,
                            std::int64_t converged) override {
        EXPECT_EQ(server, "phone");
        EXPECT_EQ(converged, location->quality);
        locations.push_back(location);
    }
    std::vector<bool> states;
    std::vector<std::shared_ptr<OBNLocation>> locations;
};

class EngineBridge : public CloudTest {
protected:
    EngineBridge() : CloudTest(sampleOptions()) {}

    void SetUp() override {
        configureWithApiKey();
        dispatcher->server->repository = repository;
        dispatcher->uploads = std::make_shared<OBNInternalCommunicationManager>(network);
        dispatcher->delegate = receiver;
        filler->sets = sample().walk.session;
        filler->dispatcher = dispatcher;
        packageManager->delegate = filler;
        // The first tick lands on the walk's first set.
        executor.clock().setSecondsSince1970(static_cast<double>(sample().walk.startTime) / 1000.0 - 1.0);
        // The answer arrives through the network queue, so the setup has to run the executor until
        // `info` is set. Starting earlier would hand the dispatcher a null building.
        repository->fetchBuildingInfo(
            fixture::kSampleBuildingId, {{OBNCompleteInformationKey, true}},
            [&](const WKRMapping& answer) {
                info = *OBNMappingValue<std::shared_ptr<OBNInternalBuildingInfo>>(answer);
            },
            [](const platform::Error& error) { ADD_FAILURE() << error.domain << " " << error.code; });
        runUntil([&] { return info != nullptr; });
    }

    // Every request of the run (icons, uploads) has its answer before the cloud goes away.
    void TearDown() override {
        // Stopping comes first so that the run is over before the queue is drained. Tests that
        // have already stopped the dispatcher pass here again, so a second stop has to be
        // harmless.
        dispatcher->stop();
        runUntil([&] {
            executor.runUntilIdle();
            return queue->queuedTaskCount() == 0;
        });
    }

    // The walk's initial pose as the caller's estimate.
    std::shared_ptr<OBNLocation> estimate() const {
        // Index 1 of the walk's session is its initial position envelope. The location's fourth
        // argument carries the yaw and the sixth the radius, which is fixed at 2 m here.
        const auto& init = sample().walk.session.at(1).init();
        auto point =
            std::make_shared<OBNPoint>(OBNCoordinate2D{}, fixture::kSampleBuildingId, std::to_string(init.floor()),
                                       OBNCartesianCoordinate::coordinateWithX(init.x(), init.y()));
        return std::make_shared<OBNLocation>(0.0, point, 0.0f, init.yaw(), 1, 2.0f, "phone");
    }

    // Without an initial location the run starts with no initial position envelope. The callbacks
    // only count, so a test can tell a missing outcome from a doubled one.
    void start(std::shared_ptr<OBNLocation> initial = nullptr) {
        OBNLocationRequest request;
        request.buildingID = fixture::kSampleBuildingId;
        OBNOptions options{{kOBNServerLocationRequestKey, request}, {kOBNServerSessionDateKey, OBNCurrentDate()}};
        dispatcher->startReportingLocationWithBuildingInfo(
            info, initial, options, [&] { ++completions; }, [&] { ++failures; });
    }
    // Returns as soon as either counter is above zero, so a count left from an earlier run would
    // end the wait at once. Reset both before starting again.
    void waitForOutcome() {
        runUntil([&] {
            executor.runUntilIdle();
            return completions + failures > 0;
        });
    }
    // Turns the console output into the positions of the known status texts, in the order printed,
    // and ignores other lines. A download followed by a good load reads {"0", "1"}. The texts are
    // compared whole, so their spelling has to match the printed one exactly.
    std::vector<std::string> statusLines() const {
        const std::vector<std::string> known = {
            "Downloading building model.", "Building model proccessed correctly.",
            "There was an unexpected error and the building model couldn't be correctly downloaded.",
            "Building model was downloaded but there was some error trying to proccess it.",
            "Building model couldn't be refreshed. Positioning will start with model in cache."};
        std::vector<std::string> found;
        for (const auto& line : consoleLines) {
            auto at = std::find(known.begin(), known.end(), line);
            if (at != known.end()) found.push_back(std::to_string(at - known.begin()));
        }
        return found;
    }
    // A first run that downloads and stores the model, then stops.
    void storeModel() {
        // The counters and console lines are cleared at the end so that the caller sees only its
        // own run. `failures` is left alone, and the assertion on `completions` leaves this helper
        // only, not the calling test.
        start();
        waitForOutcome();
        ASSERT_EQ(completions, 1);
        dispatcher->stop();
        executor.runUntilIdle();
        completions = 0;
        consoleLines.clear();
    }

    std::shared_ptr<OBNCommunicationManager> repository = OBNCommunicationManager::make(network);
    std::shared_ptr<OBNUDPPackageManager> packageManager = std::make_shared<OBNUDPPackageManager>();
    std::shared_ptr<OBNServerDispatcher> dispatcher = OBNServerDispatcher::make(packageManager);
    std::shared_ptr<WalkFiller> filler = std::make_shared<WalkFiller>();
    std::shared_ptr<Receiver> receiver = std::make_shared<Receiver>();
    std::shared_ptr<OBNInternalBuildingInfo> info;
    int completions = 0;
    int failures = 0;
};

// Reads the length-delimited answers one after another; `readDelimited` moves `offset` forward and
// ends the loop when it can read no further answer. The file has to exist, as its contents are
// dereferenced directly.
std::vector<OBNRResponse> answersIn(const fs::path& file) {
    auto bytes = *platform::files::readContents(file);
    std::string text(bytes.begin(), bytes.end());
    std::vector<OBNRResponse> answers;
    std::size_t offset = 0;
    OBNRResponse answer;
    while (rtls::readDelimited(text, offset, answer)) answers.push_back(answer);
    return answers;
}

}  // namespace

TEST_F(EngineBridge, ARunDownloadsTheModelStartsTheEngineTicksEverySecondAndRecordsWhatReplaysTheSame) {
    int notifications = 0;
    // Registered before the start so that the answer to the initial position is counted as well.
    // The callback refers to a local variable, so it has to be removed before the test returns.
    platform::NotificationCenter::defaultCenter().addObserver(
        this, [&](const platform::Notification&) { ++notifications; }, kOBNLocationReceiveFromServerNotification);
    start(estimate());
    waitForOutcome();
    EXPECT_EQ(statusLines(), (std::vector<std::string>{"0", "1"}));
    ASSERT_EQ(completions, 1);
    EXPECT_EQ(failures, 0);
    EXPECT_TRUE(dispatcher->server->isStarted());

    // The initial position answers inside the start, before any tick, as a location of low quality.
    ASSERT_EQ(receiver->locations.size(), 1u);
    EXPECT_EQ(receiver->locations[0]->quality, 0);
    EXPECT_EQ(receiver->locations[0]->position->floorIdentifier,
              std::to_string(sample().walk.session.at(1).init().floor()));
    // The start envelopes went out with this run's building and the device.
    auto config = dispatcher->serverMessageLogger()->configMessage();
    EXPECT_EQ(config.buildingid(), 1u);
    EXPECT_NE(config.mac(), 0u);
    // Taken after the start envelopes have gone out, so that from here on the tag grows by exactly
    // one for each tick.
    const std::int64_t tag = dispatcher->server->tag;

    const int ticks = 30;
    for (int second = 0; second < ticks; ++second) {
        executor.advanceBy(1.0);
        EXPECT_LE(packageManager->udpPackages.size(), 1u);  // sent packages do not pile up
    }
    EXPECT_EQ(dispatcher->server->tag, tag + ticks);
    EXPECT_EQ(filler->next, static_cast<size_t>(ticks) + 2);  // config and init skipped, then one set a tick
    EXPECT_GT(receiver->locations.size(), 10u);
    EXPECT_EQ(notifications, static_cast<int>(receiver->locations.size()));
    EXPECT_TRUE(std::any_of(receiver->locations.begin(), receiver->locations.end(),
                            [](const auto& location) { return location->quality == 1; }));
    platform::NotificationCenter::defaultCenter().removeObserver(this);

    // What was recorded replays through the engine to the same answers.
    executor.runUntilIdle();
    // The recorded envelopes go back into the engine and the recorded answers are what the replay
    // is measured against, so both files are read before the model is loaded a second time.
    auto folder = dispatcher->serverMessageLogger()->simFileHandler()->runFolder();
    auto simFile = folder / dispatcher->serverMessageLogger()->simFileHandler()->simFileName;
    auto locFile = folder / dispatcher->serverMessageLogger()->simFileHandler()->locFileName;
    Session recorded = readSessionFile(simFile.string());
    std::vector<OBNRResponse> live = answersIn(locFile);
    dispatcher->stop();
    ASSERT_EQ(live.size(), receiver->locations.size());  // only positioning answers are recorded
    EXPECT_TRUE(recorded.at(0).has_locationrequest());
    EXPECT_TRUE(recorded.at(1).has_init());
    EXPECT_TRUE(recorded.at(2).has_config());
    // Thirty ticks give thirty recorded sets: the filler writes each message once, and the start
    // envelopes carry none.
    EXPECT_EQ(std::count_if(recorded.begin(), recorded.end(), [](const auto& e) { return e.has_set(); }), ticks);
    // The status listener's first battery and network reports are recorded, never sent.
    EXPECT_EQ(std::count_if(recorded.begin(), recorded.end(), [](const auto& e) { return e.has_status(); }), 3);

    auto modelPath = *OBNInPhoneFileUtil::pathForBuilding(fixture::kSampleBuildingId, false);
    std::vector<ReplayAnswer> replayed;
    replaySession(modelPath, recorded, nullptr, &replayed);
    // The replay also yields answers of other kinds, while the live file holds positioning answers
    // only. Dropping the others lets the two lists be paired by index.
    std::erase_if(replayed, [](const auto& answer) { return answer.kind != ReplayAnswer::Kind::positioning; });
    ASSERT_EQ(replayed.size() + 1, live.size());  // the replay leaves out the answer to the initial position
    for (size_t i = 0; i < replayed.size(); ++i) {
        // The live list has one extra answer at its head, for the initial position, so
        // `replayed[0]` is compared with `live[1]`, and so on.
        const auto& original = live[i + 1].positioning();
        EXPECT_EQ(replayed[i].level, original.level());
        EXPECT_FLOAT_EQ(replayed[i].x, original.pose().x());
        EXPECT_FLOAT_EQ(replayed[i].y, original.pose().y());
        EXPECT_EQ(replayed[i].converged, original.converged());
    }
    // The run ends in exactly one request to the building's sim_files address; it is asynchronous,
    // so the executor is run until it shows up.
    runUntil([&] {
        executor.runUntilIdle();
        return requestsTo("/api/v1/buildings/1/sim_files").size() == 1;
    });
}

TEST_F(EngineBridge, AStoredCurrentModelStartsAtOnceAndAStartWhileRunningLoadsNothingTwice) {
    storeModel();
    // Read after the first run has stopped and before the next start, so the difference at the end
    // counts only what this start sends.
    const std::int64_t tag = dispatcher->server->tag;
    start();
    waitForOutcome();
    EXPECT_EQ(statusLines(), (std::vector<std::string>{"1"}));
    EXPECT_EQ(completions, 1);
    OBNMOrbenaMessage config;
    std::optional<OBNMOrbenaMessage> none;
    // Calls the server directly, past the dispatcher, while it is running. It returns true but
    // only prints the warning; a second configuration would have raised the tag to `tag + 2`.
    EXPECT_TRUE(dispatcher->server->startReportingLocationWithBuildingInfo(*info, config, none));
    EXPECT_EQ(consoleLines.back(),
              "You must call [OBNPhonerServer stop] before calling again [OBNPhoneServer startServerForBuilding:].");
    EXPECT_EQ(dispatcher->server->tag, tag + 1);  // only the first start sent its configuration
}

TEST_F(EngineBridge, AFailedDownloadEndsTheRunUnlessTheStoredModelIsCurrent) {
    // The forced error applies to the next download only, which is why the same request is set to
    // fail again further down, after a good download in between.
    server.failNext("/api/v1/projects/1/calibration_model/download", 500);
    start();
    waitForOutcome();
    EXPECT_EQ(statusLines(), (std::vector<std::string>{"0", "2"}));
    EXPECT_EQ(failures, 1);
    EXPECT_EQ(completions, 0);
    dispatcher->stop();
    failures = 0;
    consoleLines.clear();

    // The stored model is the building's current one when its date is the model's generation time.
    info->modelGenerationDateJsonFormat = OBNDateDescription(*info->positioningBuildingInfo->createdAt);
    storeModel();
    // The server now names another generation, and the download fails: the stored model serves.
    server.failNext("/api/v1/projects/1/calibration_model/download", 500);
    // A generation date that differs from the stored model's makes the start try a download. When
    // that fails, the lines read "0", "2", "4": downloading, download error, then starting with
    // the model in cache, and the run completes.
    info->modelGenerationDateJsonFormat = "2099-01-01T00:00:00Z";
    start();
    waitForOutcome();
    EXPECT_EQ(statusLines(), (std::vector<std::string>{"0", "2", "4"}));
    EXPECT_EQ(completions, 1);
    executor.runUntilIdle();
    EXPECT_EQ(failures, 0);  // the start is not reported as failed afterwards
}

TEST_F(EngineBridge, AModelTheEngineCannotLoadReportsAFailedStart) {
    storeModel();
    // Only the floor paths are removed and the rest of the stored model stays, so the failure
    // comes from loading the model and not from the network.
    for (const auto& floor : OBNInPhoneFileUtil().modelFloorsPathsForBuildingIdentifier(fixture::kSampleBuildingId))
        fs::remove_all(floor);
    start();
    waitForOutcome();
    EXPECT_EQ(failures, 1);
    EXPECT_EQ(completions, 0);
    EXPECT_FALSE(dispatcher->server->isStarted());
}

TEST_F(EngineBridge, ADownloadCompletingAfterStopStartsNothing) {
    start();
    dispatcher->stop();
    // Neither callback is expected here, so `waitForOutcome` would never be satisfied. The second
    // status line shows instead that the download has come to its end after the stop.
    runUntil([&] {
        executor.runUntilIdle();
        return statusLines().size() == 2;
    });
    // Runs whatever the end of the download still queued, so that a late callback would be counted
    // before the check.
    executor.runUntilIdle();
    EXPECT_EQ(completions + failures, 0);
    EXPECT_FALSE(dispatcher->server->isStarted());
}
