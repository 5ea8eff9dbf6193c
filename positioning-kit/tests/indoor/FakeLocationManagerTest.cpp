// The fake location manager against the loopback kit cloud: given locations reach the delegate,
// the building's information is fetched, and an engine run starts when it has an engine bridge.
#include "CloudTestFixture.h"
#include "IndoorTestSupport.h"
#include "Location/OBNFakeLocationManager.h"
#include "Repository/OBNInternalCommunicationManager.h"
#include "platform/foundation/DispatchQueue.h"

namespace {

constexpr std::uint32_t kWalkSeconds = 2;

// The sample is built on the first call and then shared by the tests of this file, so they must
// treat it as read-only.
const IndoorSample& sample() {
    static const IndoorSample shared(kWalkSeconds);
    return shared;
}

// Keeps what the manager reports in order of arrival. Of an error only the code is kept, which
// lets a test compare the whole sequence at once.
struct RecordingDelegate : OBNFakeLocationDelegate {
    void locationManagerDidUpdateLocation(OBNFakeLocationManager&,
                                          const std::shared_ptr<OBNLocation>& location) override {
        locations.push_back(location);
    }
    void locationManagerDidFailWithError(OBNFakeLocationManager&, const platform::Error& error) override {
        errors.push_back(error.code);
    }
    std::vector<std::shared_ptr<OBNLocation>> locations;
    std::vector<std::int64_t> errors;
};

class FakeLocationManagerTest : public CloudTest {
protected:
    FakeLocationManagerTest() : CloudTest(servingOptions(sample())) {}
    void SetUp() override {
        configureWithApiKey();
        manager->delegate = delegate;
    }
    void TearDown() override {
        // Stopping a manager that is already stopped reports an error, so the stop is sent only
        // while a run is on.
        if (manager->state != OBNLocationStateStopped)
            platform::DispatchQueue::main().sync([&] { manager->removeUpdates(); });
        // Work already queued may still refer to the manager or the network. Both the executor and
        // the task queue are emptied before the fixture's members go away.
        runUntil([&] {
            executor.runUntilIdle();
            return queue->queuedTaskCount() == 0;
        });
    }
    // Each call makes a new object, so a test can tell by pointer whether the very location it
    // gave was delivered.
    std::shared_ptr<OBNLocation> someLocation() const {
        auto point = std::make_shared<OBNPoint>(OBNCoordinate2D{}, fixture::kSampleBuildingId, "1",
                                                OBNCartesianCoordinate::coordinateWithX(3.0, 4.0));
        return std::make_shared<OBNLocation>(1.0, point, 0.0f, 0.0f, 1, 1.0f, "test");
    }

    std::shared_ptr<OBNCommunicationManager> repository = OBNCommunicationManager::make(network);
    std::shared_ptr<OBNFakeLocationManager> manager = OBNFakeLocationManager::make(repository);
    std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();
};

TEST_F(FakeLocationManagerTest, GivenLocationsReachTheDelegateOnlyWhileARunIsOn) {
    manager->updateWithLocation(someLocation());
    EXPECT_TRUE(delegate->locations.empty());  // stopped: dropped

    platform::DispatchQueue::main().sync(
        [&] { manager->requestLocationUpdates(std::make_shared<OBNLocationRequest>(fixture::kSampleBuildingId)); });
    // The state changes before the building's information has arrived, so it can be checked
    // without waiting.
    EXPECT_EQ(manager->state, OBNLocationStateCalculating);
    runUntil([&] { return manager->locationBuilding != nullptr; });
    EXPECT_EQ(manager->locationBuilding->identifier(), fixture::kSampleBuildingId);
    ASSERT_NE(manager->actualBuilding, nullptr);
    ASSERT_NE(manager->coordinateConverter, nullptr);
    EXPECT_EQ(manager->state, OBNLocationStateCalculating);  // no engine bridge given

    // A second request during a run is refused with error 4 and leaves the run as it was: the
    // location given next is still delivered.
    platform::DispatchQueue::main().sync(
        [&] { manager->requestLocationUpdates(std::make_shared<OBNLocationRequest>(fixture::kSampleBuildingId)); });
    auto given = someLocation();
    manager->updateWithLocation(given);
    // Without an engine it is the first given location, not the fetched building, that moves the
    // state from calculating to started.
    EXPECT_EQ(manager->state, OBNLocationStateStarted);
    ASSERT_EQ(delegate->locations.size(), 1u);
    EXPECT_EQ(delegate->locations[0], given);

    platform::DispatchQueue::main().sync([&] { manager->removeUpdates(); });
    EXPECT_EQ(manager->state, OBNLocationStateStopped);
    // The second stop has nothing to end and reports error 5.
    platform::DispatchQueue::main().sync([&] { manager->removeUpdates(); });
    manager->updateWithLocation(given);
    // Pending work runs before the count is checked, so a location delivered late would still be
    // noticed.
    executor.runUntilIdle();
    EXPECT_EQ(delegate->locations.size(), 1u);
    // Already started, then already stopped.
    EXPECT_EQ(delegate->errors, (std::vector<std::int64_t>{4, 5}));
}

TEST_F(FakeLocationManagerTest, WithAnEngineBridgeTheRunStartsOnTheFetchedModel) {
    auto packageManager = std::make_shared<OBNUDPPackageManager>();
    manager->packageManager = packageManager;
    // The dispatcher and the manager must share one package manager, and all of this has to be in
    // place before the request, since the manager starts an engine run only when it has the
    // bridge.
    manager->dispatcher = OBNServerDispatcher::make(packageManager);
    manager->dispatcher->server->repository = repository;
    manager->dispatcher->uploads = std::make_shared<OBNInternalCommunicationManager>(network);
    platform::DispatchQueue::main().sync(
        [&] { manager->requestLocationUpdates(std::make_shared<OBNLocationRequest>(fixture::kSampleBuildingId)); });
    // An error also ends the wait, so a failed start shows up as an unexpected error in the next
    // check and not just as a state that was never reached.
    runUntil([&] { return manager->state == OBNLocationStateStarted || !delegate->errors.empty(); });
    EXPECT_TRUE(delegate->errors.empty());
    EXPECT_EQ(manager->state, OBNLocationStateStarted);
    EXPECT_EQ(packageManager->buildingIdentifier, fixture::kSampleBuildingId);
    EXPECT_TRUE(manager->dispatcher->isRunning());
    platform::DispatchQueue::main().sync([&] { manager->removeUpdates(); });
    // Removing the updates stops the engine run as well, and it has stopped by the time the
    // synchronous call returns.
    EXPECT_FALSE(manager->dispatcher->isRunning());
}

TEST_F(FakeLocationManagerTest, BadRequestsAndUnknownBuildingsAreReported) {
    // A building identifier that is not a number is refused with error 2, and the manager never
    // leaves the stopped state.
    platform::DispatchQueue::main().sync(
        [&] { manager->requestLocationUpdates(std::make_shared<OBNLocationRequest>("north")); });
    executor.runUntilIdle();
    EXPECT_EQ(manager->state, OBNLocationStateStopped);
    // Two attempts, then the network error and stopped.
    platform::DispatchQueue::main().sync(
        [&] { manager->requestLocationUpdates(std::make_shared<OBNLocationRequest>("999")); });
    runUntil([&] { return delegate->errors.size() == 2; });
    // The 2 belongs to "north" and the 0 to "999". The first failed attempt for "999" is not
    // reported, which is why two requests give only one error.
    EXPECT_EQ(delegate->errors, (std::vector<std::int64_t>{2, 0}));
    EXPECT_EQ(manager->state, OBNLocationStateStopped);
    EXPECT_EQ(requestsTo("/api/v1/projects/999").size(), 2u);
}

TEST(FakeBeaconFiltersTest, RequestFiltersWithNewUuidsAreAddedToTheBuildings) {
    OBNBuilding building;
    // A building without custom fields has no filters of its own, which is not an error.
    EXPECT_TRUE(OBNFakeLocationManager::customBeaconFiltersFromBuilding(building).empty());
    const std::string first = "4f52b3e1-96ac-4d27-8b5e-0c19f7a2d615";
    const std::string second = "6a3f2c10-5b7d-4e21-9c84-1d0e7f3a2b56";
    const std::string other = "0a3f2c10-5b7d-4e21-9c84-1d0e7f3a2b56";
    // One custom field carries several identifiers, separated by commas.
    building.customFields = OBNCustomFields{{BEACONS_UUIDS_FAKE, first + "," + second}};
    const auto fromBuilding = OBNFakeLocationManager::customBeaconFiltersFromBuilding(building);
    ASSERT_EQ(fromBuilding.size(), 2u);
    const auto merged = OBNFakeLocationManager::uniqueBeaconFiltersBetweenRequestFilters(
        {OBNBeaconFilter(second), OBNBeaconFilter(other)}, fromBuilding);
    // The building gives first and second, the request second and other. The repeated one is kept
    // once, so four become three, with the building's filters ahead of the request's.
    ASSERT_EQ(merged.size(), 3u);
    EXPECT_EQ(merged[0].uuid, first);
    EXPECT_EQ(merged[1].uuid, second);
    EXPECT_EQ(merged[2].uuid, other);
}

}  // namespace
