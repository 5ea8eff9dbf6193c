// The indoor positioning manager end to end on virtual time: the sample building fetched from
// the loopback kit cloud, the real engine, and the platform's sensors driven along a raw-sensor
// walk through it. Positions are scored loosely against the walk's truth.
#include <algorithm>
#include <cmath>
#include <iostream>

#include "CloudTestFixture.h"
#include "IndoorTestSupport.h"
#include "Location/Internal/Sensors/OBNSensorsBuffer.h"
#include "Location/OBNIndoorPositioningManager.h"
#include "Repository/OBNInternalCommunicationManager.h"
#include "SensorWalkDriver.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/sensors/BluetoothHardware.h"
#include "platform/sensors/LocationHardware.h"
#include "platform/sensors/MotionHardware.h"

namespace {

constexpr std::uint32_t kWalkSeconds = 300;
// The engine settles from no initial position before it is scored.
constexpr double kSettleSeconds = 20.0;

const IndoorSample& sample() {
    static const IndoorSample shared(kWalkSeconds);
    return shared;
}

class IndoorWalkTest : public CloudTest {
protected:
    IndoorWalkTest()
        : CloudTest(servingOptions(sample())), driver(sample().walk, sample().folder.building().beaconProximityUuid) {
        platform::LocationHardware::shared().setAuthorization(platform::AuthorizationStatus::authorizedAlways);
    }

    // Made after the hardware is fresh: its beacon manager reads the radio's state when made.
    void SetUp() override {
        configureWithApiKey();
        manager = OBNIndoorPositioningManager::make(repository);
        manager->dispatcher->server->repository = repository;
        manager->dispatcher->uploads = std::make_shared<OBNInternalCommunicationManager>(network);
        manager->locationListener = listener;
    }

    // Every request of the run has its answer before the cloud goes away.
    void TearDown() override {
        driver.stop();
        platform::DispatchQueue::main().sync([&] { manager->stopPositioning(); });
        runUntil([&] {
            executor.runUntilIdle();
            return queue->queuedTaskCount() == 0;
        });
        OBNSensorsBuffer::sharedBuffer() = OBNSensorsBuffer();
    }

    std::shared_ptr<OBNCommunicationManager> repository = OBNCommunicationManager::make(network);
    std::shared_ptr<OBNIndoorPositioningManager> manager;
    std::shared_ptr<RecordingListener> listener = std::make_shared<RecordingListener>();
    sensorwalk::SensorWalkDriver driver;
};

struct Scored {
    double walkSecond;
    std::shared_ptr<OBNLocation> location;
};

TEST_F(IndoorWalkTest, TheWalkIsFollowedFloorByFloorAndStopsCleanly) {
    auto request = std::make_shared<OBNLocationRequest>(fixture::kSampleBuildingId);
    request->useGps = true;
    request->setUseDeadReckoning(true);
    platform::DispatchQueue::main().sync([&] { manager->startPositioningWithLocationRequest(request, nullptr); });
    EXPECT_TRUE(manager->isPositioningInBuilding(fixture::kSampleBuildingId));
    // The sensors start once the engine runs on the downloaded model.
    runUntil([&] { return manager->bleManager->isRunning() || !listener->errors.empty(); });
    ASSERT_TRUE(listener->errors.empty()) << listener->errors.front().code;
    ASSERT_EQ(listener->events.front(), "state 1");
    EXPECT_EQ(manager->packageManager->buildingIdentifier, fixture::kSampleBuildingId);
    EXPECT_FALSE(manager->bleManager->customBeaconFilters.empty());  // the building's own UUID

    driver.start();
    std::vector<Scored> scored;
    std::size_t seen = 0;
    int deadReckoned = 0;
    for (std::uint32_t second = 0; second + 1 < kWalkSeconds; ++second) {
        for (int step = 0; step < 10; ++step) {
            executor.advanceBy(0.1);
            for (; seen < listener->locations.size(); ++seen) {
                const auto& location = listener->locations[seen];
                if (location->provider == kOBNDeadReckoningProvider) {
                    ++deadReckoned;
                } else if (driver.elapsed() >= kSettleSeconds) {
                    scored.push_back({driver.elapsed(), location});
                }
            }
        }
    }
    ASSERT_GT(scored.size(), (kWalkSeconds - kSettleSeconds) * 0.8);
    EXPECT_GT(deadReckoned, 0);

    // Each engine location is complete and followed by state 3.
    const auto& first = *scored.front().location;
    EXPECT_EQ(first.provider, "phone");
    EXPECT_EQ(first.position->buildingIdentifier, fixture::kSampleBuildingId);
    EXPECT_TRUE(first.deviceId.has_value());
    EXPECT_GT(std::abs(first.position->coordinate().latitude), 1.0);
    const auto located = std::find(listener->events.begin(), listener->events.end(), "location phone");
    ASSERT_NE(located, listener->events.end());
    EXPECT_EQ(*std::next(located), "state 3");

    std::vector<double> errors;
    int rightFloor = 0;
    for (const auto& [walkSecond, location] : scored) {
        const auto index = std::min<std::size_t>(static_cast<std::size_t>(walkSecond), kWalkSeconds - 1);
        const RawWalkSecond& truth = sample().walk->seconds[index];
        const auto& frame = *location->position->cartesianCoordinate;
        errors.push_back(std::hypot(frame.x - truth.pose.x, frame.y - truth.pose.y));
        if (location->position->floorIdentifier == std::to_string(truth.floorId)) ++rightFloor;
    }
    std::nth_element(errors.begin(), errors.begin() + errors.size() / 2, errors.end());
    const double median = errors[errors.size() / 2];
    const double floorShare = static_cast<double>(rightFloor) / static_cast<double>(scored.size());
    RecordProperty("median_error_m", std::to_string(median));
    RecordProperty("right_floor_share", std::to_string(floorShare));
    std::cout << "median error " << median << " m, right floor " << floorShare << "\n";
    // Loose bounds on one seeded walk; a heading that lags the turns pushes the median past 10 m.
    EXPECT_LT(median, 5.0);
    EXPECT_GT(floorShare, 0.9);

    // After the stop nothing more arrives and the sensors are off.
    platform::DispatchQueue::main().sync([&] { manager->stopPositioning(); });
    EXPECT_FALSE(manager->isPositioning());
    EXPECT_FALSE(manager->dispatcher->isRunning());
    EXPECT_FALSE(manager->bleManager->isRunning());
    EXPECT_EQ(manager->lastLocationToUpdateWithDeadReckoning, nullptr);
    const std::size_t delivered = listener->locations.size();
    executor.advanceBy(3.0);
    EXPECT_EQ(listener->locations.size(), delivered);
}

}  // namespace
