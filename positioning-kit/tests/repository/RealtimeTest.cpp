// Realtime positions on virtual time against the loopback cloud: the user's uploads (batches,
// back-off, refused batches, a repeated start) and the polling of other devices' positions.
#include <nlohmann/json.hpp>

#include "Beacon/OBNBeaconManager.h"
#include "CloudTestFixture.h"
#include "RealTime/OBNRealTimeManager.h"
#include "RealTime/OBNRealtimeUploadManager.h"
#include "Repository/OBNCommunicationManager.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Reachability.h"

namespace {

constexpr const char* kPositionsPath = "/api/v1/realtime/positions";

// The number serves as the x coordinate and as the offset added to the timestamp, so positions
// made with different numbers can be told apart. Building and floor are fixed, which makes each of
// them an indoor position.
std::shared_ptr<OBNLocation> indoorLocation(int number) {
    auto point = std::make_shared<OBNPoint>(OBNCoordinate2D{43.3, -2.9}, "101", "201",
                                            OBNCartesianCoordinate::coordinateWithX(number, 1.0));
    return std::make_shared<OBNLocation>(1709640000000.0 + number, point, 90.0f, 0.5f, 2, 3.0f, "engine");
}

class RealtimeUploadTest : public CloudTest {
protected:
    // The network status is shared by the whole process, so it is set explicitly; running the
    // executor then delivers the change before the test starts its own work.
    void SetUp() override {
        configureWithApiKey();
        platform::Reachability::setNetworkStatus(platform::NetworkStatus::ReachableViaWiFi);
        executor.runUntilIdle();
    }
    // One test releases the uploader itself, hence the null check. The status is put back because
    // another test goes offline and would leave that to later ones if it stopped early.
    void TearDown() override {
        if (uploader) uploader->stop();
        platform::Reachability::setNetworkStatus(platform::NetworkStatus::ReachableViaWiFi);
    }

    // Sizes of the batches the cloud received, in order.
    std::vector<std::size_t> batchSizes() const {
        std::vector<std::size_t> sizes;
        for (const auto& request : requestsTo(kPositionsPath)) {
            // With exceptions turned off, a body that isn't JSON gives a discarded value, which is
            // no object and counts as size 0. A malformed upload then shows up as a wrong size
            // instead of ending the test with an exception.
            auto body = nlohmann::json::parse(request.body, nullptr, false);
            sizes.push_back(body.is_object() && body.contains("indoor_position") ? body["indoor_position"].size() : 0);
        }
        return sizes;
    }

    void store(int count) {
        for (int i = 0; i < count; ++i) uploader->storeLocation(indoorLocation(i));
    }

    std::shared_ptr<OBNRealtimeUploadManager> uploader = OBNRealtimeUploadManager::make(network);
};

// A disabled uploader must drop positions when they are stored, not merely hold them back: both
// loggers stay empty, and an hour of virtual time brings no request.
TEST_F(RealtimeUploadTest, IntervalZeroOrBelowSendsNothing) {
    for (std::int64_t interval : {0, -5}) {
        uploader->startWithUpdateInterval(interval, true);
        store(5);
        executor.advanceBy(3600);
        EXPECT_TRUE(uploader->isRealtimeDisabled);
        EXPECT_EQ(uploader->realtimeLogger->pendingCount() + uploader->historicLogger->pendingCount(), 0u);
    }
    EXPECT_TRUE(requestsTo(kPositionsPath).empty());
}

// Batches still queued for the cloud keep neither logger: the uploader and its loggers go when the
// host lets go of them, whatever the cloud's queue still holds.
TEST_F(RealtimeUploadTest, BatchesStillQueuedKeepNoLoggerAlive) {
    auto realtime = uploader->realtimeLogger;
    auto historic = uploader->historicLogger;
    realtime->addLocationToUpload(indoorLocation(1), "session");
    historic->addLocationToUpload(indoorLocation(2), "session");
    // The uploader is never started in this test, so the connected state is set by hand before the
    // historic logger is asked to upload.
    historic->connected = true;
    realtime->uploadLocationsToServer();
    historic->uploadLocationsToServer();
    // The executor hasn't been run since the uploads, so both tasks are still waiting; without
    // this check the test could pass with nothing queued.
    ASSERT_EQ(queue->queuedTaskCount(), 2u) << "both batches wait in the queue";
    const std::weak_ptr<OBNRealtimeLocationsLogger> realtimeLeft = realtime;
    const std::weak_ptr<OBNHistoricLocationsLogger> historicLeft = historic;
    realtime.reset();
    historic.reset();
    // The local pointers and the uploader are the owners this test knows of. Once they are gone,
    // the weak pointers expire only if the queued tasks hold no strong reference to the loggers.
    uploader.reset();
    EXPECT_TRUE(realtimeLeft.expired());
    EXPECT_TRUE(historicLeft.expired());
}

// A tick sends one batch of at most 300, so 750 positions go as 300, 300 and 150. With a second
// timer from the repeated start, the first tick would send two batches and fail the first
// comparison.
TEST_F(RealtimeUploadTest, SevenHundredFiftyPositionsGoAsThreeBatchesOnThreeTicks) {
    uploader->startWithUpdateInterval(10, true);
    uploader->startWithUpdateInterval(10, true);  // a second start must not add a second timer
    store(750);
    for (std::vector<std::size_t> expected : {std::vector<std::size_t>{300}, {300, 300}, {300, 300, 150}}) {
        executor.advanceBy(10);
        // Virtual time moves at once but the request crosses a real loopback connection, so its
        // arrival is awaited first. Running the executor afterwards lets the answer be handled
        // before the next tick.
        runUntil([&] { return batchSizes().size() == expected.size(); });
        executor.runUntilIdle();
        EXPECT_EQ(batchSizes(), expected);
    }
    executor.advanceBy(30);
    EXPECT_EQ(batchSizes().size(), 3u);
}

// The attempt on reconnecting is followed by waits of 1, 2, 4, 8, 16 and 32 seconds; the next
// doubling would be 64 but is held at 60. The waits add up to 183 seconds, well below the 1800
// second interval, so no regular tick mixes with the retries.
TEST_F(RealtimeUploadTest, OfflinePositionsGoLaterWithABackOffFromOneToSixtySeconds) {
    platform::Reachability::setNetworkStatus(platform::NetworkStatus::NotReachable);
    executor.runUntilIdle();
    uploader->startWithUpdateInterval(1800, true);
    store(1);
    EXPECT_EQ(uploader->historicLogger->pendingCount(), 1u);
    // Set before the network returns, so the first attempt fails too. Eight failures cover
    // attempts one to eight, and the ninth is accepted.
    server.failNext(kPositionsPath, 503, 8);
    platform::Reachability::setNetworkStatus(platform::NetworkStatus::ReachableViaWiFi);
    executor.runUntilIdle();
    runUntil([&] { return requestsTo(kPositionsPath).size() == 1u; });
    std::size_t attempts = 1;
    for (double wait : {1, 2, 4, 8, 16, 32, 60, 60}) {
        // The next wait starts once the failed answer has been handled. Advancing the clock while
        // the upload is still marked as running would use up time before the retry is scheduled.
        runUntil([&] { return !uploader->historicLogger->uploading; });
        // Stopping half a second short proves the retry isn't early; the remaining half second
        // then has to trigger it.
        executor.advanceBy(wait - 0.5);
        EXPECT_EQ(requestsTo(kPositionsPath).size(), attempts) << "early after a wait of " << wait;
        executor.advanceBy(0.5);
        ++attempts;
        runUntil([&] { return requestsTo(kPositionsPath).size() == attempts; });
    }
    runUntil([&] { return uploader->historicLogger->pendingCount() == 0u && !uploader->historicLogger->uploading; });
    EXPECT_EQ(attempts, 9u);
}

// The 400, 404 and 422 answers drop the batch, since sending the same content again would be
// refused again. The 401, 403 and 302 answers keep all 3 positions, and the next tick sends them
// as one batch.
TEST_F(RealtimeUploadTest, ABatchTheCloudRefusesIsDroppedButOneRefusedForCredentialsIsSentLater) {
    const struct {
        int status;
        bool kept;
    } cases[] = {{400, false}, {404, false}, {422, false}, {401, true}, {403, true}, {302, true}};
    for (const auto& c : cases) {
        server.clearRequests();
        consoleLines.clear();
        uploader->startWithUpdateInterval(10, true);
        store(3);
        server.failNext(kPositionsPath, c.status);
        executor.advanceBy(10);
        runUntil([&] { return requestsTo(kPositionsPath).size() == 1u; });
        // The request reaching the cloud doesn't mean the uploader has seen the answer. The
        // console line marks that the failure was handled, so the pending count is read only after
        // it; clearing the lines for each case keeps an earlier one from matching.
        runUntil([&] {
            return std::any_of(consoleLines.begin(), consoleLines.end(), [](const std::string& line) {
                return line.rfind("Failure uploading realtime positions", 0) == 0;
            });
        });
        executor.runUntilIdle();
        EXPECT_EQ(uploader->realtimeLogger->pendingCount(), c.kept ? 3u : 0u) << c.status;
        // The next tick meets a cloud that takes the batch again.
        executor.advanceBy(10);
        // A dropped batch leaves no second request to wait for, so that case just runs the
        // executor and checks that the count stays at 1.
        if (c.kept) runUntil([&] { return requestsTo(kPositionsPath).size() == 2u; });
        executor.runUntilIdle();
        EXPECT_EQ(requestsTo(kPositionsPath).size(), c.kept ? 2u : 1u) << c.status;
        if (c.kept) {
            EXPECT_EQ(batchSizes().back(), 3u) << c.status;
        }
        uploader->stop();
    }
}

// A beacon with major 1 and minor 2 is matched to followed device 10002. Heard 4 seconds ago, it
// adds a copy to the user's own position, making 2 pending. Heard 5 seconds ago it is already too
// old, so only the user's position is added, making 3.
TEST_F(RealtimeUploadTest, FollowedDevicesHeardRecentlyGetACopy) {
    uploader->startWithUpdateInterval(10, true);
    uploader->updateDevicesToFollow({"10002"});
    auto hear = [](double secondsAgo) {
        platform::Value::Array beacons{platform::Value::Dictionary{{"major", 1}, {"minor", 2}, {"rssi", -70}}};
        platform::NotificationCenter::defaultCenter().post(
            OBNBeaconMeasuredNotification, nullptr,
            {{"beacons", beacons}, {"timestamp", platform::clock().secondsSince1970() - secondsAgo}});
    };
    hear(4);
    uploader->storeLocation(indoorLocation(1));
    EXPECT_EQ(uploader->realtimeLogger->pendingCount(), 2u);
    hear(5);
    uploader->storeLocation(indoorLocation(2));
    EXPECT_EQ(uploader->realtimeLogger->pendingCount(), 3u);

    // This point has no building or floor. With false as the second argument to the start, it
    // isn't queued, and the 3 positions already pending survive the restart.
    auto outdoor = indoorLocation(3);
    outdoor->position = std::make_shared<OBNPoint>(OBNCoordinate2D{43.3, -2.9});
    uploader->startWithUpdateInterval(10, false);
    uploader->storeLocation(outdoor);
    EXPECT_EQ(uploader->realtimeLogger->pendingCount(), 3u);
}

// Keeps copies of each update and error in the order they arrive, so tests can wait on the counts
// and inspect the contents afterwards.
class Follower : public OBNRealTimeDelegate {
public:
    void realTimeManagerDidUpdateUserLocations(OBNRealTimeManager&, const OBNRealTimeData& data) override {
        updates.push_back(data);
    }
    void realTimeManagerDidFailWithError(OBNRealTimeManager&, const platform::Error& error) override {
        errors.push_back(error);
    }
    std::vector<OBNRealTimeData> updates;
    std::vector<platform::Error> errors;
};

class RealtimeFollowTest : public CloudTest {
protected:
    void SetUp() override {
        configureWithApiKey();
        manager->delegate = follower;
    }
    // Updates are removed while the follower still exists; members are destroyed in reverse order,
    // so the follower would otherwise go before the manager that reports to it.
    void TearDown() override { manager->removeRealTimeUpdates(); }

    OBNRealTimeRequest request(std::int64_t interval, std::string building = "101") {
        OBNRealTimeRequest r;
        r.buildingIdentifier = std::move(building);
        r.updateInterval = interval;
        return r;
    }

    std::shared_ptr<OBNRealTimeManager> manager =
        std::make_shared<OBNRealTimeManager>(OBNCommunicationManager::make(network));
    std::shared_ptr<Follower> follower = std::make_shared<Follower>();
};

// The asked interval is held between 3 and 20 seconds: 0 and 1 become 3, 7 stays 7, and 60 becomes
// 20. A later request replaces the interval of the one before, so polling below runs at 20.
TEST_F(RealtimeFollowTest, PollsEveryThreeToTwentySeconds) {
    const std::pair<std::int64_t, std::int64_t> cases[] = {{0, 3}, {1, 3}, {3, 3}, {7, 7}, {20, 20}, {60, 20}};
    for (auto [asked, used] : cases) {
        manager->requestRealTimeUpdates(request(asked));
        EXPECT_EQ(manager->updateInterval(), used) << asked;
    }
    runUntil([&] { return manager->isRunning(); });
    executor.runUntilIdle();
    const auto polls = [&] { return requestsTo("/api/v1/realtime/building/101").size(); };
    // The first poll comes after a full interval, not at the start: nothing is sent at 19.9
    // seconds, and the last 0.1 brings it.
    executor.advanceBy(19.9);
    EXPECT_EQ(polls(), 0u);
    executor.advanceBy(0.1);
    runUntil([&] { return follower->updates.size() == 1u; });
    executor.advanceBy(20);
    runUntil([&] { return follower->updates.size() == 2u; });
    EXPECT_EQ(polls(), 2u);  // one timer, however many requests came before

    const OBNRealTimeData& data = follower->updates.front();
    ASSERT_EQ(data.locations.size(), 1u);
    const OBNLocation& location = *data.locations[0];
    EXPECT_EQ(location.provider, "CLOUD");
    EXPECT_EQ(*location.deviceId, "device-7");
    EXPECT_EQ(location.position->floorIdentifier, "201");
    EXPECT_EQ(location.position->buildingIdentifier, "101");
    EXPECT_DOUBLE_EQ(location.position->cartesianCoordinate->x, 20.0);
    EXPECT_FLOAT_EQ(location.cartesianBearing->radians(), 1.5f);
    EXPECT_DOUBLE_EQ(location.timestamp, 1709632800.0);
}

// The failure reaches the delegate when the executor runs, not through a return value. No timer
// may be left running and no request sent, so the bad identifier is caught before any polling
// begins.
TEST_F(RealtimeFollowTest, ABuildingThatIsNotANumberFailsAtOnce) {
    manager->requestRealTimeUpdates(request(5, "12a"));
    executor.runUntilIdle();
    ASSERT_EQ(follower->errors.size(), 1u);
    EXPECT_EQ(follower->errors[0].domain, kOBNRealTimeErrorDomain);
    EXPECT_EQ(follower->errors[0].code, 0);
    EXPECT_FALSE(manager->isRunning());
    EXPECT_TRUE(server.requests().empty());
}

}  // namespace
