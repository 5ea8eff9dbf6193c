// The indoor positioning manager's start-up outcomes against the loopback kit cloud, and how it
// completes engine locations and dead-reckons between them, on virtual time.
#include <numbers>

#include "CloudTestFixture.h"
#include "IndoorTestSupport.h"
#include "Location/OBNIndoorPositioningManager.h"
#include "Repository/OBNInternalCommunicationManager.h"
#include "platform/foundation/DispatchQueue.h"

namespace {

// The small account; its building 101 ships a model the engine cannot run, and 102 has no model.
fixture::FixtureServer::Options accountOptions() {
    fixture::FixtureServer::Options options;
    fixture::CloudBuilding uncalibrated = options.dataset.buildings.front();
    // The identifier is held twice, as text here and as a number in the record. Both must change,
    // or the copy would still claim to be 101.
    uncalibrated.identifier = "102";
    uncalibrated.record["id"] = 102;
    uncalibrated.record.erase("calibration_model");
    options.dataset.buildings.push_back(uncalibrated);
    return options;
}

class IndoorPositioningManagerTest : public CloudTest {
protected:
    IndoorPositioningManagerTest() : CloudTest(accountOptions()) {}

    void SetUp() override {
        configureWithApiKey();
        manager->dispatcher->server->repository = repository;
        manager->dispatcher->uploads = std::make_shared<OBNInternalCommunicationManager>(network);
        manager->locationListener = listener;
    }
    void TearDown() override {
        // Always sent, since a test can leave the manager marked as running even though no engine
        // was started.
        platform::DispatchQueue::main().sync([&] { manager->stopPositioning(); });
        // Replies and tasks still under way are finished here, while the manager and the network
        // they may use still exist.
        runUntil([&] {
            executor.runUntilIdle();
            return queue->queuedTaskCount() == 0;
        });
    }

    std::shared_ptr<OBNCommunicationManager> repository = OBNCommunicationManager::make(network);
    std::shared_ptr<OBNIndoorPositioningManager> manager = OBNIndoorPositioningManager::make(repository);
    std::shared_ptr<RecordingListener> listener = std::make_shared<RecordingListener>();
};

std::string kindOf(const platform::Error& error) {
    auto found = error.userInfo.find("kindof");
    return found != error.userInfo.end() && found->second.asString() ? *found->second.asString() : "<none>";
}

TEST_F(IndoorPositioningManagerTest, EachStartOutcomeIsReportedAsTheRunExpects) {
    // The events are compared whole and in order, so an extra or missing report fails the case.
    // The flag is what isPositioning answers after the failure, before the test stops the manager.
    struct Case {
        std::string building;
        std::vector<std::string> events;
        bool stillRunning;
    };
    const std::vector<Case> cases = {
        // Not a number: refused before anything starts.
        {"", {"error 2"}, false},
        {"12a", {"error 2"}, false},
        // Unknown to the cloud: one silent retry, then the network error, and stopped.
        {"999", {"state 1", "state 1", "error 0"}, false},
        // No model: reported, left marked as running with no engine.
        {"102", {"state 1", "error 13"}, true},
        // A model the engine cannot run.
        {"101", {"state 1", "error 12"}, false},
    };
    // The cases share one manager and one listener. The records are cleared at the start of each
    // round and the manager is stopped at its end, otherwise building "102", which stays marked as
    // running, would affect the case after it.
    for (const Case& c : cases) {
        listener->events.clear();
        listener->errors.clear();
        // Set again in each round, so no case depends on whether the stop before it kept the
        // listener.
        manager->locationListener = listener;
        platform::DispatchQueue::main().sync([&] {
            manager->startPositioningWithLocationRequest(std::make_shared<OBNLocationRequest>(c.building), nullptr);
        });
        // Each case ends in an error, which makes it the signal to wait for. The executor is then
        // drained so that anything reported after the error is compared too.
        runUntil([&] { return !listener->errors.empty(); });
        executor.runUntilIdle();
        EXPECT_EQ(listener->events, c.events) << c.building;
        EXPECT_EQ(manager->isPositioning(), c.stillRunning) << c.building;
        // Requests refused before the start are left out of this check. Failures of a run that had
        // begun must be marked critical.
        if (c.events.back() != "error 2") {
            EXPECT_EQ(kindOf(listener->errors.back()), "critical") << c.building;
        }
        // Beacon scanning must be off after each of these failures, even in the case that still
        // counts as positioning.
        EXPECT_FALSE(manager->bleManager->isRunning()) << c.building;
        platform::DispatchQueue::main().sync([&] { manager->stopPositioning(); });
    }
    // The retry for the unknown building let the repository answer from its cache.
    EXPECT_EQ(requestsTo("/api/v1/projects/999").size(), 2u);
}

// A building of rotation 0, as if its engine were running.
class CompletedLocationsTest : public ::testing::Test {
protected:
    // The running state is put together by hand, with no cloud and no engine. The converter takes
    // its size, centre and rotation from the same building that the manager holds, so converted
    // positions and building data agree.
    CompletedLocationsTest() {
        auto building = std::make_shared<OBNBuilding>(std::string("7"), std::nullopt, std::nullopt, std::nullopt,
                                                      std::nullopt, std::nullopt, OBNCoordinate2D{40.0, -3.0},
                                                      std::nullopt, OBNDimensions(100.0, 60.0),
                                                      OBNAngle::initWithRadians(0.0f), nullptr, nullptr);
        manager->buildingInfo = std::make_shared<OBNInternalBuildingInfo>();
        manager->buildingInfo->building = building;
        manager->coordinateConverter =
            std::make_shared<OBNCoordinateConverter>(building->dimensions(), building->center(), building->rotation);
        manager->request = std::make_shared<OBNLocationRequest>("7");
        manager->request->setUseDeadReckoning(true);
        manager->locationListener = listener;
        manager->isRunning = true;
    }
    ~CompletedLocationsTest() override {
        platform::DispatchQueue::main().sync([&] { manager->stopPositioning(); });
    }

    // Plays the part of the engine. The point carries only a floor and x and y: its building is
    // "-1" and its geographic coordinate is left at the default, so correct values in the result
    // must have been filled in by the manager.
    void engineLocation(float cartesianBearing) {
        auto point = std::make_shared<OBNPoint>(OBNCoordinate2D{}, "-1", "3",
                                                OBNCartesianCoordinate::coordinateWithX(10.0, 20.0));
        manager->didReceiveLocation(
            "phone", std::make_shared<OBNLocation>(1234.0, point, 0.0f, cartesianBearing, 1, 1, 2.5f, ""), 1);
        executor.runUntilIdle();
    }

    // Declared before the manager and the listener, so it is destroyed after them.
    platform::ManualExecutor executor;
    std::shared_ptr<OBNIndoorPositioningManager> manager = OBNIndoorPositioningManager::make();
    std::shared_ptr<RecordingListener> listener = std::make_shared<RecordingListener>();
};

TEST_F(CompletedLocationsTest, EngineLocationsGainTheBuildingsGeographyAndBearing) {
    engineLocation(0.0f);
    engineLocation(std::numbers::pi_v<float> / 2);
    ASSERT_EQ(listener->locations.size(), 2u);
    // The state is reported after each engine location, not only when it changes.
    EXPECT_EQ(listener->events, (std::vector<std::string>{"location phone", "state 3", "location phone", "state 3"}));
    const auto& first = *listener->locations[0];
    // Engine bearings count anticlockwise from the x axis, and geographic ones clockwise from
    // north. With a rotation of 0 the result is 90 degrees minus the angle: 0 gives 90, and pi / 2
    // gives 0.
    EXPECT_NEAR(first.bearing->degrees(), 90.0f, 1e-3);
    EXPECT_NEAR(listener->locations[1]->bearing->degrees(), 0.0f, 1e-3);
    EXPECT_EQ(first.position->buildingIdentifier, "7");
    EXPECT_EQ(first.position->floorIdentifier, "3");
    EXPECT_DOUBLE_EQ(first.timestamp, 1234.0);
    EXPECT_FLOAT_EQ(first.accuracy, 2.5f);
    // The building measures 100 by 60 m and 0.001 degrees of latitude is about 111 m, so any point
    // inside it lies within the tolerance of its centre.
    EXPECT_NEAR(first.position->coordinate().latitude, 40.0, 0.001);
    EXPECT_NEAR(first.position->coordinate().longitude, -3.0, 0.001);
    EXPECT_TRUE(first.deviceId.has_value());
    // The latest engine location is kept as the base that dead reckoning builds on.
    EXPECT_EQ(manager->lastLocationToUpdateWithDeadReckoning, listener->locations[1]);

    // Ignored once stopped.
    manager->isRunning = false;
    engineLocation(0.0f);
    EXPECT_EQ(listener->locations.size(), 2u);
}

TEST_F(CompletedLocationsTest, DeadReckoningIsThrottledAndEndsWhenTheUserLeavesTheBuilding) {
    // Dead reckoning needs an engine location to start from: it gives new x, y and bearing, while
    // the floor and the timestamp are carried over.
    engineLocation(0.0f);
    listener->locations.clear();
    listener->events.clear();
    // Moves the virtual clock first, because the throttle goes by the time between updates. The
    // position stays the same in each call, so only the timing decides what is let through.
    auto reckon = [&](double afterSeconds) {
        executor.advanceBy(afterSeconds);
        manager->updateFromDeadReckoningWithX(11.0f, 21.0f, std::numbers::pi_v<float> / 2);
        executor.runUntilIdle();
    };
    reckon(1.0);
    reckon(0.05);  // too soon
    // The dropped update doesn't restart the interval. This one comes 0.05 + 0.15 = 0.2 s after
    // the last accepted one and passes.
    reckon(0.15);
    ASSERT_EQ(listener->locations.size(), 2u);
    for (const auto& location : listener->locations) {
        EXPECT_EQ(location->provider, kOBNDeadReckoningProvider);
        EXPECT_DOUBLE_EQ(location->timestamp, 1234.0);  // the engine location's
        EXPECT_NEAR(location->bearing->degrees(), 0.0f, 1e-3);
        EXPECT_DOUBLE_EQ(location->position->cartesianCoordinate->x, 11.0);
        EXPECT_EQ(location->position->floorIdentifier, "3");
        // A reckoned location carries no device id, unlike one from the engine.
        EXPECT_FALSE(location->deviceId.has_value());
    }
    // Unlike engine locations, reckoned ones are not followed by a state report.
    EXPECT_EQ(listener->events, (std::vector<std::string>{"location dead_reckoning", "location dead_reckoning"}));

    // The flag says that the user is outside the building. The next update waits a full second, so
    // it is this flag and not the throttle that holds it back.
    manager->didUpdateState("phone", true);
    reckon(1.0);
    EXPECT_EQ(listener->locations.size(), 2u);
    EXPECT_EQ(listener->events.back(), "state 2");
    // Coming back inside reports state 1, not 3: a new engine location has yet to arrive.
    manager->didUpdateState("phone", false);
    EXPECT_EQ(listener->events.back(), "state 1");
}

TEST(IndoorBeaconFiltersTest, TheBuildingsFiltersComeFirstThenTheRequests) {
    OBNBuilding building;
    OBNLocationRequest request("1");
    // With filters on neither side the merged list is empty.
    EXPECT_TRUE(OBNIndoorPositioningManager::mergedBeaconFilters(&building, request).empty());
    request.beaconFilters = std::vector<OBNBeaconFilter>{OBNBeaconFilter("6a3f2c10-5b7d-4e21-9c84-1d0e7f3a2b56")};
    building.customFields = OBNCustomFields{{"beacons_uuids", "4f52b3e1-96ac-4d27-8b5e-0c19f7a2d615"}};
    const auto merged = OBNIndoorPositioningManager::mergedBeaconFilters(&building, request);
    // The request's filter was set first in this test, yet the building's leads the list, so the
    // order comes from the merge and not from the order of assignment.
    ASSERT_EQ(merged.size(), 2u);
    EXPECT_EQ(merged[0].uuid, "4f52b3e1-96ac-4d27-8b5e-0c19f7a2d615");
    EXPECT_EQ(merged[1].uuid, "6a3f2c10-5b7d-4e21-9c84-1d0e7f3a2b56");
}

}  // namespace
