/*
 * Feeds made-up fixes and headings through the platform's location hardware and checks what two
 * managers do with them. The first keeps the latest fix and heading and writes them, on each tick,
 * into a message as an earth location and a pose in the building. The second either asks for one
 * fix per interval or runs continuous updates, and changes between the two as the application goes
 * to the background and returns. Both groups drain the pending work after a feed, so the fix has
 * been delivered before anything is checked.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Location/Internal/Sensors/OBNConfigurableFrecuencyGpsManager.h"
#include "Location/Internal/Sensors/OBNGPSManager.h"
#include "Location/Internal/Sensors/OBNSensorTime.h"
#include "SensorTestSupport.h"
#include "platform/foundation/DeviceState.h"

namespace {

class GPSManagerTest : public SensorTest {
protected:
    // The members are built before this body runs, so building and gps exist here, and each test
    // begins with reporting already on.
    GPSManagerTest() { EXPECT_TRUE(gps->startReportingGPSLocationForBuilding(building)); }

    platform::Location fixAged(double secondsAgo) {
        platform::Location fix;
        fix.coordinate = {40.0001, -3.0002};
        fix.horizontalAccuracy = 8;
        fix.verticalAccuracy = 4;
        fix.altitude = 650.25;
        fix.speed = 1.2;
        fix.timestamp = executor.clock().secondsSince1970() - secondsAgo;
        return fix;
    }
    void feed(const platform::Location& fix) {
        platform::LocationHardware::shared().updateLocations({fix});
        drain();
    }
    void feedHeading(double magnetic, double accuracy) {
        platform::Heading heading;
        heading.magneticHeading = magnetic;
        heading.headingAccuracy = accuracy;
        platform::LocationHardware::shared().updateHeading(heading);
        drain();
    }
    OBNMSet tick() {
        OBNMOrbenaMessage message;
        gps->completeDataInMessage(&message);
        return message.set();
    }
    std::uint64_t nowMs() const { return static_cast<std::uint64_t>(OBNMillisecondsSince1970(OBNCurrentDate())); }

    std::shared_ptr<OBNBuilding> building = makeBuilding(0.3f);
    // Made from the same building the manager is started with, so the tests can work out the
    // expected pose themselves. It must stay below building, which it reads while being
    // constructed.
    OBNCoordinateConverter converter{building->dimensions(), building->center(), building->rotation};
    std::shared_ptr<OBNGPSManager> gps = OBNGPSManager::initWithCLLocationManager(platform::LocationManager::make());
};

TEST_F(GPSManagerTest, WritesTheFixAsEarthLocationAndBuildingPose) {
    platform::Location fix = fixAged(10);
    feed(fix);
    OBNMSet set = tick();
    ASSERT_TRUE(set.has_gnsslocation());
    const OBNMEarthLocation& earth = set.gnsslocation().earthlocation();
    EXPECT_FLOAT_EQ(earth.latitude(), 40.0001f);
    EXPECT_FLOAT_EQ(earth.longitude(), -3.0002f);
    EXPECT_FLOAT_EQ(earth.accuracy(), 8);
    EXPECT_FLOAT_EQ(earth.verticalaccuracy(), 4);
    EXPECT_DOUBLE_EQ(earth.altitude(), 650.25);
    EXPECT_FLOAT_EQ(earth.speed(), 1.2f);
    EXPECT_EQ(earth.speedaccuracy(), 0.0f);
    EXPECT_EQ(earth.timestamp(), nowMs());  // younger than 30 s: stamped with the tick's time
    // Without a heading: bearing 0, yaw the building angle of bearing 0.
    EXPECT_EQ(earth.bearing(), 0.0f);
    EXPECT_EQ(earth.bearingaccuracy(), 0.0f);
    auto cartesian = converter.toCartesianCoordinate({fix.coordinate.latitude, fix.coordinate.longitude});
    const OBNMPose& pose = set.gnsslocation().pose();
    EXPECT_FLOAT_EQ(pose.x(), static_cast<float>(cartesian->x));
    // The pose's y runs against the converter's: a converter y of 20 would give 60 - 20 = 40.
    EXPECT_FLOAT_EQ(pose.y(), static_cast<float>(60.0 - cartesian->y));
    EXPECT_FLOAT_EQ(pose.yaw(), converter.convertBearingToCartesianAngle(*OBNAngle::initWithDegrees(0))->radians());
}

TEST_F(GPSManagerTest, AnOldFixKeepsItsOwnTime) {
    platform::Location fix = fixAged(45);
    feed(fix);
    // At 45 seconds the fix is past the 30-second limit, so the tick must not stamp it with the
    // current time.
    EXPECT_FALSE(gps->shouldUpdateLastLocationTimestamp());
    EXPECT_EQ(tick().gnsslocation().earthlocation().timestamp(),
              static_cast<std::uint64_t>(OBNMillisecondsSince1970(OBNDateFromSecondsSince1970(fix.timestamp))));
}

TEST_F(GPSManagerTest, HeadingsGiveBearingAndYaw) {
    feed(fixAged(0));
    // A negative magnetic heading is not converted: the yaw is plain 0, not the building angle of
    // bearing 0 that a run without any heading gets.
    feedHeading(-1, 5);
    EXPECT_EQ(tick().gnsslocation().pose().yaw(), 0.0f);
    feedHeading(75, 12);
    OBNMSet set = tick();
    EXPECT_FLOAT_EQ(set.gnsslocation().earthlocation().bearing(), 75);
    EXPECT_FLOAT_EQ(set.gnsslocation().earthlocation().bearingaccuracy(), 12);
    EXPECT_FLOAT_EQ(set.gnsslocation().pose().yaw(),
                    converter.convertBearingToCartesianAngle(*OBNAngle::initWithDegrees(75))->radians());
    // A later fix keeps the heading.
    feed(fixAged(0));
    EXPECT_FLOAT_EQ(tick().gnsslocation().earthlocation().bearing(), 75);
}

TEST_F(GPSManagerTest, StopWritesNothingAndARestartSendsTheOldFix) {
    feed(fixAged(0));
    EXPECT_TRUE(gps->stopReportingGPSLocation());
    EXPECT_FALSE(tick().has_gnsslocation());
    // Stopping does not discard the last fix. After 40 seconds it is past the 30-second limit, so
    // the restarted manager sends it with its own, old time.
    advance(40);
    EXPECT_TRUE(gps->startReportingGPSLocationForBuilding(building));
    EXPECT_LT(tick().gnsslocation().earthlocation().timestamp(), nowMs() - 30'000);
    // A start is refused when either the building or the location manager is null.
    EXPECT_FALSE(gps->startReportingGPSLocationForBuilding(nullptr));
    EXPECT_FALSE(OBNGPSManager::initWithCLLocationManager(nullptr)->startReportingGPSLocationForBuilding(building));
}

struct FixCounter : platform::LocationManagerDelegate {
    void didUpdateLocations(platform::LocationManager&, const std::vector<platform::Location>& fixes) override {
        received += static_cast<int>(fixes.size());
    }
    int received = 0;
};

class FrequencyGpsManagerTest : public SensorTest {
protected:
    FrequencyGpsManagerTest() { frequency->setDelegate(counter); }
    // Stops updates that a test left running before the fixture goes away.
    ~FrequencyGpsManagerTest() override { frequency->stopUpdatingLocation(); }
    void feed() {
        platform::Location fix;
        fix.timestamp = executor.clock().secondsSince1970();
        platform::LocationHardware::shared().updateLocations({fix});
        drain();
    }

    std::shared_ptr<FixCounter> counter = std::make_shared<FixCounter>();
    std::shared_ptr<OBNConfigurableFrecuencyGpsManager> frequency = OBNConfigurableFrecuencyGpsManager::make();
};

TEST_F(FrequencyGpsManagerTest, AccuracyCodes) {
    struct Case {
        std::int64_t code;
        double accuracy;
    };
    // Codes outside 0 to 3, such as 7 and -1, fall back to the same accuracy as code 1.
    for (Case c :
         {Case{0, platform::kLocationAccuracyBestForNavigation}, Case{1, platform::kLocationAccuracyBest},
          Case{2, platform::kLocationAccuracyHundredMeters}, Case{3, platform::kLocationAccuracyThreeKilometers},
          Case{7, platform::kLocationAccuracyBest}, Case{-1, platform::kLocationAccuracyBest}}) {
        EXPECT_EQ(OBNConfigurableFrecuencyGpsManager::transformToCoreLocationAccuracy(c.code), c.accuracy) << c.code;
    }
}

TEST_F(FrequencyGpsManagerTest, OneFixPerIntervalInFrequencyMode) {
    // The interval comes in milliseconds and is cut to whole seconds: 1999 becomes 1.
    frequency->startUpdatingLocationWithComputeInterval(1999);
    EXPECT_EQ(frequency->computeInterval, 1);
    EXPECT_TRUE(frequency->isStartedInFrecuencyMode());
    EXPECT_FALSE(frequency->gpsManager->isUpdatingLocation());
    feed();  // the fix asked for at start
    feed();  // not asked for
    EXPECT_EQ(counter->received, 1);
    // Each passing second asks for one more fix, so only the first of two feeds counts: 1 at the
    // start, 1 after this second and 1 after the next make 3.
    advance(1.0);
    feed();
    feed();
    advance(1.0);
    feed();
    EXPECT_EQ(counter->received, 3);
}

TEST_F(FrequencyGpsManagerTest, UnderOneSecondRunsContinuousUpdates) {
    // 999 ms is cut to 0 seconds; with no interval to wait for, the manager runs continuously and
    // both fixes arrive.
    frequency->startUpdatingLocationWithComputeInterval(999);
    EXPECT_EQ(frequency->computeInterval, 0);
    EXPECT_FALSE(frequency->isInFrecuencyMode());
    EXPECT_TRUE(frequency->gpsManager->isUpdatingLocation());
    feed();
    feed();
    EXPECT_EQ(counter->received, 2);
}

TEST_F(FrequencyGpsManagerTest, BackgroundSwitchesToContinuousUpdatesAndBack) {
    ASSERT_TRUE(frequency->configureToWorkInBackgroundWithAccuracy(2));
    frequency->startUpdatingLocationWithComputeInterval(5000);
    // Uses up the request made at the start, so the fix counted after the return has to come from
    // a new one.
    feed();
    // Going to the background swaps the request timer for continuous updates at the configured
    // accuracy, here code 2 for a hundred metres.
    platform::Application::shared().setState(platform::Application::State::Background);
    drain();
    EXPECT_TRUE(frequency->gpsManager->isUpdatingLocation());
    EXPECT_EQ(frequency->gpsManager->desiredAccuracy(), platform::kLocationAccuracyHundredMeters);
    EXPECT_FALSE(frequency->gpsRequestTimer->isValid());

    platform::Application::shared().setState(platform::Application::State::Active);
    drain();
    EXPECT_FALSE(frequency->gpsManager->isUpdatingLocation());
    EXPECT_EQ(frequency->gpsManager->desiredAccuracy(), platform::kLocationAccuracyBest);
    EXPECT_TRUE(frequency->gpsRequestTimer->isValid());
    int before = counter->received;
    feed();  // a fix is asked for at once on return
    EXPECT_EQ(counter->received, before + 1);

    platform::Application::shared().setState(platform::Application::State::Background);
    drain();
    // Stopping while in the background has to end the continuous updates too, since the timer is
    // no longer what drives the fixes.
    frequency->stopUpdatingLocation();
    EXPECT_FALSE(frequency->gpsManager->isUpdatingLocation());
    EXPECT_EQ(frequency->state, OBNConfigurableFrecuencyGpsManager::Stopped);
}

TEST_F(FrequencyGpsManagerTest, WithoutBackgroundModeTheTransitionsChangeNothing) {
    OBNConfigurableFrecuencyGpsManager::backgroundLocationModeDeclared = false;
    EXPECT_FALSE(frequency->configureToWorkInBackgroundWithAccuracy(0));
    // The flag is static and so shared with the other tests, which is why it is put back at once.
    // The refused configuration still holds afterwards: the background transition below leaves the
    // request timer running.
    OBNConfigurableFrecuencyGpsManager::backgroundLocationModeDeclared = true;
    frequency->startUpdatingLocationWithComputeInterval(2000);
    platform::Application::shared().setState(platform::Application::State::Background);
    drain();
    EXPECT_FALSE(frequency->gpsManager->isUpdatingLocation());
    EXPECT_TRUE(frequency->gpsRequestTimer->isValid());
}

}  // namespace
