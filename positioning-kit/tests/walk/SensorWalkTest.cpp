// The kit's sensor managers along a short raw-sensor walk through the sample building, on
// virtual time: what they receive, how often, and that it is what the walk sensed.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <memory>
#include <numbers>

#include "Beacon/OBNBeaconManager.h"
#include "Location/Internal/Sensors/OBNGPSManager.h"
#include "Location/Internal/Sensors/OBNMotionManager.h"
#include "ModelFolderDataset.h"
#include "SensorTestSupport.h"
#include "SampleSensorWalk.h"
#include "SensorWalkDriver.h"
#include "SensorWalkFeeds.h"
#include "platform/foundation/DispatchQueue.h"

namespace {

constexpr std::uint32_t kWalkSeconds = 20;

const sensorwalk::SampleSensorWalk& sampleWalk() {
    static const sensorwalk::SampleSensorWalk sample = sensorwalk::makeSampleSensorWalk(kWalkSeconds, "sensor-walk");
    return sample;
}

struct PoseCounter : OBNMotionManagerProtocol {
    void updateState(std::int32_t) override {}
    void updateFromDeadReckoningWithX(float, float, float) override { ++poses; }
    int poses = 0;
};

struct ScanCounter : OBNBeaconManagerDelegate {
    void beaconManager(OBNBeaconManager&, std::int32_t count) override { counts.push_back(count); }
    void beaconManager(OBNBeaconManager&, const platform::Error&) override {}
    std::vector<std::int32_t> counts;
};

class SensorWalkTest : public SensorTest {
protected:
    SensorWalkTest() : walk(*sampleWalk().walk), driver(sampleWalk().walk, sensorwalk::kSampleBeaconProximityUuid) {}
    ~SensorWalkTest() override {
        driver.stop();
        drain();
    }

    const RawSensorWalk& walk;
    sensorwalk::SensorWalkDriver driver;
};

TEST_F(SensorWalkTest, MotionManagerHearsEveryStreamAtDeviceRatesWithTheWalksValues) {
    auto manager = OBNMotionManager::sharedManager();
    auto counter = std::make_shared<PoseCounter>();
    manager->delegate = counter;
    driver.start();
    const double startBoot = executor.clock().secondsSinceBoot();
    const double startWall = executor.clock().secondsSince1970();
    manager->start();
    manager->initDeadReckoning();
    advance(10.0);

    // Device motion at 200 Hz fills the one-second record window, each record the walk's sample.
    ASSERT_EQ(manager->deviceMotionMeasures.size(), OBNMotionManager::kDeviceMotionRecordsKept);
    const auto latest = manager->lastDeviceMotionData();
    ASSERT_TRUE(latest);
    const platform::DeviceMotion expected = sensorwalk::deviceMotionAt(walk, latest->timestamp - startBoot);
    EXPECT_DOUBLE_EQ(latest->rotationRate.z, expected.rotationRate.z);
    EXPECT_DOUBLE_EQ(latest->userAcceleration.x, expected.userAcceleration.x);
    EXPECT_DOUBLE_EQ(latest->magneticField.field.y, expected.magneticField.field.y);
    // Gravity and user acceleration split the synthesised specific force: about 1 g in all.
    EXPECT_NEAR(std::hypot(latest->gravity.x, latest->gravity.y, latest->gravity.z), 1.0, 1e-6);

    // Gyroscope and accelerometer sample the walk at 100 Hz and feed the dead reckoning.
    EXPECT_DOUBLE_EQ(manager->motionManager->accelerometerUpdateInterval(), 0.01);
    EXPECT_TRUE(manager->motionManager->isGyroActive());
    EXPECT_GT(counter->poses, 100);

    // The altimeter once a second, in hectopascals in the buffer.
    const auto& buffer = OBNSensorsBuffer::sharedBuffer();
    ASSERT_TRUE(buffer.barometerReading);
    const std::int64_t firstPressureAt = buffer.barometerReading->timestamp;
    const double pressureSecond = static_cast<double>(firstPressureAt) / 1000.0 - startBoot;
    EXPECT_NEAR(buffer.barometerReading->pressure, sensorwalk::altitudeAt(walk, pressureSecond).pressure * 10.0, 1e-3);
    advance(1.0);
    EXPECT_NEAR(static_cast<double>(buffer.barometerReading->timestamp - firstPressureAt), 1000.0, 1.0);

    // The compass ten times a second: the field and the yaw of the walk's direction.
    ASSERT_TRUE(buffer.magnetometerReading);
    const double headingAt = buffer.magnetometerReading->heading.timestamp;
    const double headingSecond = std::round((headingAt - startWall) * 10.0) / 10.0;
    EXPECT_DOUBLE_EQ(buffer.magnetometerReading->heading.x, sensorwalk::headingAt(walk, headingSecond).x);
    EXPECT_NEAR(std::remainder(manager->yaw + walk.compassAt(headingSecond), 2 * std::numbers::pi), 0.0, 1e-4)
        << "the heading is clockwise, the walk's compass angle counter-clockwise";
    advance(0.1);
    EXPECT_NEAR(buffer.magnetometerReading->heading.timestamp - headingAt, 0.1, 1e-4);

    manager->stopDeadReckoning();
    manager->stop();
    manager->delegate = nullptr;
}

// The rotation about the up axis in one second of the walk, from the gyroscope (counter-clockwise
// positive, seen from above).
double gyroTurnDuring(const RawSensorWalk& walk, double from) {
    double turn = 0.0;
    for (std::size_t i = 1; i < walk.motion.size(); ++i) {
        const auto& sample = walk.motion[i];
        if (sample.time <= from || sample.time > from + 1.0) continue;
        // The up component of the gyroscope's vector turned from device axes to east, north, up.
        const auto& [x, y, z, w] = sample.attitude;
        const double upX = 2 * (x * z - w * y), upY = 2 * (y * z + w * x), upZ = 1 - 2 * (x * x + y * y);
        turn += (upX * sample.gyro[0] + upY * sample.gyro[1] + upZ * sample.gyro[2]) *
                (sample.time - walk.motion[i - 1].time);
    }
    return turn;
}

TEST(SensorWalkCompass, HeadingTurnsClockwiseAsAPhonesDoesAgainstTheGyroscope) {
    // The whole tour, which turns at its corridors' corners; motion at a low rate keeps it quick.
    RawWalkOptions options;
    options.motionRateHz = 50.0;
    const RawSensorWalk walk = simulateRawSensorWalk(sampleWalk().building, options);
    int turns = 0;
    for (double second = 0; second + 1 < walk.duration(); ++second) {
        const double gyroDegrees = gyroTurnDuring(walk, second) * 180.0 / std::numbers::pi;
        if (std::abs(gyroDegrees) < 20.0) continue;
        ++turns;
        const double headingChange = std::remainder(sensorwalk::headingAt(walk, second + 1).magneticHeading -
                                                        sensorwalk::headingAt(walk, second).magneticHeading,
                                                    360.0);
        EXPECT_NEAR(headingChange, -gyroDegrees, 0.25 * std::abs(gyroDegrees)) << "second " << second;
    }
    EXPECT_GT(turns, 0) << "the walk turns at least once";
}

TEST_F(SensorWalkTest, BeaconManagerHearsOneScanASecondOfTheAudibleBeacons) {
    auto manager = OBNBeaconManager::make();
    auto counter = std::make_shared<ScanCounter>();
    manager->delegate = counter;
    manager->startReportingBeaconMeasuresWithLocationRequest(OBNLocationRequest(), {});
    drain();
    driver.start();
    advance(9.5);
    // Each ranged region has its report: the kit's own three default regions, once a second.
    const std::size_t regions = manager->beaconRegions.size();
    ASSERT_EQ(regions, 3u);
    ASSERT_EQ(counter->counts.size(), 10 * regions);
    for (std::size_t second = 0; second < 10; ++second) {
        std::int32_t heard = 0;
        for (std::size_t region = 0; region < regions; ++region) heard += counter->counts[second * regions + region];
        EXPECT_EQ(heard, static_cast<std::int32_t>(walk.seconds[second].beacons.size())) << second;
    }
    // The tick's set carries the latest scan: every beacon by its number, at the level heard.
    OBNMOrbenaMessage message;
    manager->completeDataInMessage(&message, OBNDateFromSecondsSince1970(executor.clock().secondsSince1970() - 0.9));
    const auto& scan = walk.seconds[9].beacons;
    ASSERT_EQ(message.set().ble().readings_size(), static_cast<int>(scan.size()));
    for (const auto& reading : message.set().ble().readings()) {
        const auto heard = std::find_if(scan.begin(), scan.end(), [&](const HeardBeacon& beacon) {
            return static_cast<std::uint64_t>(beacon.major) * 10000 + beacon.minor == reading.mac();
        });
        ASSERT_NE(heard, scan.end()) << reading.mac();
        EXPECT_EQ(reading.rssi(), heard->rssi);
    }
    manager->stopReportingBeaconMeasures();
}

// The kit ticks on whole walk seconds, each tick taking the scans since the one before: every
// tick must hold the scan of its own second and nothing else, whichever of the two runs first.
TEST_F(SensorWalkTest, TicksOnWholeSecondsHoldTheirOwnSecondsScanAlone) {
    auto manager = OBNBeaconManager::make();
    manager->startReportingBeaconMeasuresWithLocationRequest(OBNLocationRequest(), {});
    drain();
    const double startBoot = executor.clock().secondsSinceBoot();
    driver.start();
    std::map<int, OBNMOrbenaMessage> ticks;
    double previousTick = executor.clock().secondsSince1970();
    for (int second = 1; second <= 12; ++second) {
        platform::DispatchQueue::main().asyncAt(startBoot + second, [&, second] {
            manager->completeDataInMessage(&ticks[second], OBNDateFromSecondsSince1970(previousTick));
            previousTick = executor.clock().secondsSince1970();
        });
    }
    advance(12.5);
    ASSERT_EQ(ticks.size(), 12u);
    ticks.erase(1);  // the first tick also takes the scan made at the start
    for (const auto& [second, tick] : ticks) {
        std::multiset<std::pair<std::uint64_t, std::int32_t>> sent;
        for (const auto& reading : tick.set().ble().readings()) sent.insert({reading.mac(), reading.rssi()});
        std::multiset<std::pair<std::uint64_t, std::int32_t>> heard;
        for (const HeardBeacon& beacon : walk.seconds[second].beacons) {
            heard.insert({static_cast<std::uint64_t>(beacon.major) * 10000 + beacon.minor, beacon.rssi});
        }
        EXPECT_EQ(sent, heard) << "the tick at second " << second;
    }
    manager->stopReportingBeaconMeasures();
}

TEST_F(SensorWalkTest, GpsManagerHoldsTheLatestFixNearTheEntrance) {
    const SampleBuilding& sample = sampleWalk().building;
    const GeoPoint center = geographicOf(sample, sample.width / 2, sample.height / 2);
    auto building = std::make_shared<OBNBuilding>(
        std::string("1"), std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
        OBNCoordinate2D{center.latitude, center.longitude}, std::nullopt, OBNDimensions(sample.width, sample.height),
        OBNAngle::initWithRadians(static_cast<float>(fixture::cloudRotationOf(sample))), nullptr, nullptr);
    auto gps = OBNGPSManager::initWithCLLocationManager(platform::LocationManager::make());
    ASSERT_TRUE(gps->startReportingGPSLocationForBuilding(building));
    driver.start();
    int fixesSeen = 0;
    std::optional<SatelliteFix> expected;
    for (std::uint32_t second = 0; second < kWalkSeconds; ++second) {
        advance(second == 0 ? 0.0 : 1.0);
        drain();
        if (walk.seconds[second].fix) {
            expected = walk.seconds[second].fix;
            ++fixesSeen;
        }
        OBNMOrbenaMessage message;
        gps->completeDataInMessage(&message);
        ASSERT_EQ(message.set().has_gnsslocation(), expected.has_value()) << second;
        if (!expected) continue;
        const auto& gnss = message.set().gnsslocation();
        EXPECT_FLOAT_EQ(gnss.earthlocation().latitude(), static_cast<float>(expected->latitude)) << second;
        EXPECT_FLOAT_EQ(gnss.earthlocation().longitude(), static_cast<float>(expected->longitude)) << second;
        // In building metres (y downwards), within the fix's noise of where the walker is.
        const TruthPose& pose = walk.seconds[second].pose;
        EXPECT_NEAR(gnss.pose().x(), pose.x, 15.0) << second;
        EXPECT_NEAR(gnss.pose().y(), sample.height - pose.y, 15.0) << second;
    }
    EXPECT_GE(fixesSeen, 4);
    EXPECT_LT(fixesSeen, static_cast<int>(kWalkSeconds));
    gps->stopReportingGPSLocation();
}

}  // namespace
