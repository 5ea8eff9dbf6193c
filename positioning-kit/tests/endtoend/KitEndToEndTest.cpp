// The kit started as the product starts it: the location manager in global mode with GPS, the
// location cache and the beacon-scan building detector, on virtual time. The raw-sensor walk
// drives the platform's sensors through the sample building, whose cloud answers on loopback.
// The delegate must hear the building found, then engine locations close to the walk's truth.
#include <algorithm>
#include <cmath>
#include <iostream>
#include <optional>

#include "CloudTestFixture.h"
#include "IndoorTestSupport.h"
#include "Location/Internal/Sensors/OBNSensorsBuffer.h"
#include "Location/OBNIndoorPositioningManager.h"
#include "Location/OBNLocationManager.h"
#include "Location/OBNOutdoorPositioningManager.h"
#include "Repository/OBNInternalCommunicationManager.h"
#include "SensorWalkDriver.h"
#include "platform/sensors/BluetoothHardware.h"
#include "platform/sensors/LocationHardware.h"
#include "platform/sensors/MotionHardware.h"

namespace {

constexpr std::uint32_t kWalkSeconds = 240;

const IndoorSample& sample() {
    static const IndoorSample shared(kWalkSeconds);
    return shared;
}

// The kit's own positioning managers, talking to the loopback cloud.
class LoopbackManagers : public OBNPositioningManagerProvider {
public:
    LoopbackManagers(const std::shared_ptr<OBNCommunicationManager>& repository,
                     const std::shared_ptr<OBNNetworkManager>& network)
        : indoor(OBNIndoorPositioningManager::make(repository)), outdoor(OBNOutdoorPositioningManager::make(repository)) {
        indoor->dispatcher->server->repository = repository;
        indoor->dispatcher->uploads = std::make_shared<OBNInternalCommunicationManager>(network);
    }
    std::shared_ptr<OBNPositioningManagerInterface> indoorManager(
        const std::shared_ptr<OBNLocationListenerInterface>& listener,
        const std::shared_ptr<OBNBeaconManager>& beacons) override {
        if (listener) indoor->locationListener = listener;
        if (beacons) indoor->bleManager = beacons;
        return indoor;
    }
    std::shared_ptr<OBNPositioningManagerInterface> outdoorManager(
        const std::shared_ptr<OBNLocationListenerInterface>& listener) override {
        if (listener) outdoor->locationListener = listener;
        return outdoor;
    }
    void completeOutdoorLocationForRealtime(const std::shared_ptr<OBNLocation>& location) override {
        outdoor->completeOutdoorLocationForRealtime(location);
    }

    std::shared_ptr<OBNIndoorPositioningManager> indoor;
    std::shared_ptr<OBNOutdoorPositioningManager> outdoor;
};

class RecordingDelegate : public OBNLocationDelegate {
public:
    explicit RecordingDelegate(const sensorwalk::SensorWalkDriver& driver) : driver_(driver) {}
    void locationManagerDidUpdateLocation(OBNLocationManager&, const std::shared_ptr<OBNLocation>& location) override {
        locations.push_back({driver_.elapsed(), location});
    }
    void locationManagerDidFailWithError(OBNLocationManager&, const platform::Error& error) override {
        errors.push_back(error);
    }
    void locationManagerDidUpdateState(OBNLocationManager&, std::int32_t state) override { states.push_back(state); }

    struct Heard {
        double walkSecond;
        std::shared_ptr<OBNLocation> location;
    };
    std::vector<Heard> locations;
    std::vector<std::int32_t> states;
    std::vector<platform::Error> errors;

private:
    const sensorwalk::SensorWalkDriver& driver_;
};

class KitEndToEndTest : public CloudTest {
protected:
    KitEndToEndTest()
        : CloudTest(servingOptions(sample())), driver(sample().walk, sample().folder.building().beaconProximityUuid) {
        platform::LocationHardware::shared().reset();
        platform::LocationHardware::shared().setAuthorization(platform::AuthorizationStatus::authorizedAlways);
        platform::MotionHardware::shared().reset();
        platform::BluetoothHardware::shared().reset();
        OBNSensorsBuffer::sharedBuffer() = OBNSensorsBuffer();
    }

    void SetUp() override {
        configureWithApiKey();
        managers = std::make_shared<LoopbackManagers>(repository, network);
        manager = OBNLocationManager::make({managers, std::make_shared<OBNBuildingDetectorManager>(repository),
                                            OBNRealtimeUploadManager::make(network)});
        manager->setDelegate(delegate);
    }

    // Every request of the run has its answer before the cloud goes away.
    void TearDown() override {
        driver.stop();
        manager->removeUpdates();
        runUntil([&] {
            executor.runUntilIdle();
            return queue->queuedTaskCount() == 0;
        });
        OBNSensorsBuffer::sharedBuffer() = OBNSensorsBuffer();
    }

    std::shared_ptr<OBNCommunicationManager> repository = OBNCommunicationManager::make(network);
    std::shared_ptr<LoopbackManagers> managers;
    std::shared_ptr<OBNLocationManager> manager;
    sensorwalk::SensorWalkDriver driver;
    std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>(driver);
};

TEST_F(KitEndToEndTest, TheBuildingIsFoundAndTheWalkFollowedFromAnEmptyRequest) {
    OBNLocationRequest request;  // no building: global mode
    request.useGps = true;
    request.useLocationsCache = true;
    request.setRealtimeUpdateInterval(1800);
    request.outdoorLocationOptions->buildingDetector = OBNOutdoorLocationOptions::kOBNBLE;
    // The building's beacons are not in the kit's default regions: the host names their UUID.
    request.beaconFilters = std::vector<OBNBeaconFilter>{OBNBeaconFilter(sample().folder.building().beaconProximityUuid)};
    driver.start();
    manager->requestLocationUpdates(request);

    // Downloads take real time on loopback: virtual time only moves while nothing is awaited.
    std::optional<double> detectedAt;
    std::optional<double> firstIndoorAt;
    while (!driver.isFinished()) {
        runUntil([&] { return queue->queuedTaskCount() == 0; });
        executor.advanceBy(0.1);
        if (!detectedAt && managers->indoor->isPositioning()) detectedAt = driver.elapsed();
        if (!firstIndoorAt) {
            for (const auto& heard : delegate->locations) {
                if (heard.location->position && heard.location->position->isIndoor()) {
                    firstIndoorAt = heard.walkSecond;
                    break;
                }
            }
        }
    }
    ASSERT_TRUE(delegate->errors.empty()) << delegate->errors.front().code;
    ASSERT_TRUE(detectedAt.has_value()) << "the building was never detected";
    ASSERT_TRUE(firstIndoorAt.has_value()) << "no indoor location arrived";
    std::cout << "building detected after " << *detectedAt << " s, first indoor location after " << *firstIndoorAt
              << " s\n";
    EXPECT_EQ(managers->indoor->packageManager->buildingIdentifier, fixture::kSampleBuildingId);
    EXPECT_LT(*detectedAt, 15.0);
    EXPECT_LT(*firstIndoorAt, 30.0);
    EXPECT_NE(std::find(delegate->states.begin(), delegate->states.end(), OBNLocationStateStarted),
              delegate->states.end());

    // Scored once the engine has had time to settle.
    const double settledAt = *firstIndoorAt + 20.0;
    std::vector<double> errors;
    int rightFloor = 0;
    for (const auto& [walkSecond, location] : delegate->locations) {
        if (walkSecond < settledAt || !location->position || !location->position->isIndoor()) continue;
        if (location->position->buildingIdentifier != fixture::kSampleBuildingId) continue;
        const auto index = std::min<std::size_t>(static_cast<std::size_t>(walkSecond), kWalkSeconds - 1);
        const RawWalkSecond& truth = sample().walk->seconds[index];
        const auto& frame = *location->position->cartesianCoordinate;
        errors.push_back(std::hypot(frame.x - truth.pose.x, frame.y - truth.pose.y));
        if (location->position->floorIdentifier == std::to_string(truth.floorId)) ++rightFloor;
    }
    ASSERT_GT(errors.size(), (kWalkSeconds - settledAt) * 0.5);
    std::nth_element(errors.begin(), errors.begin() + errors.size() / 2, errors.end());
    const double median = errors[errors.size() / 2];
    const double floorShare = static_cast<double>(rightFloor) / static_cast<double>(errors.size());
    std::cout << "median error " << median << " m, right floor " << floorShare << "\n";
    EXPECT_LT(median, 8.0);
    EXPECT_GT(floorShare, 0.8);
}

}  // namespace
