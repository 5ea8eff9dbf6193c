/*
 * Feeds simulated beacon reports to a beacon manager and checks what comes out: listener calls,
 * notifications, tracked beacons, the shared reading buffer and the message filled at each tick. A
 * test starts ranging with startWith, delivers reports with range and collects the readings since
 * a given date with tick. The first two drain the queue, so their effects are in place when they
 * return. The location hardware and the reading buffer are shared objects, not members of the
 * fixture.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Beacon/OBNBeaconManager.h"
#include "Location/Internal/Sensors/OBNSensorTime.h"
#include "SensorTestSupport.h"
#include "platform/foundation/NotificationCenter.h"

namespace {

const char* kKontakt = "F7826DA6-4FA2-4E98-8024-BC5B71E0893E";
const char* kCustom = "0A1B2C3D-0000-4000-8000-00000000CAFE";

struct Listener : OBNBeaconManagerDelegate {
    void beaconManager(OBNBeaconManager&, std::int32_t count) override { counts.push_back(count); }
    void beaconManager(OBNBeaconManager&, const platform::Error& error) override { errors.push_back(error); }
    std::vector<std::int32_t> counts;
    std::vector<platform::Error> errors;
};

class BeaconManagerTest : public SensorTest {
protected:
    BeaconManagerTest() { manager->delegate = listener; }
    // Ranging runs on shared hardware, so a manager still running is stopped before it goes away.
    // Tests that stopped it themselves are left alone.
    ~BeaconManagerTest() override {
        if (manager->isRunning()) manager->stopReportingBeaconMeasures();
    }

    void startWith(std::vector<OBNBeaconFilter> filters = {}) {
        manager->startReportingBeaconMeasuresWithLocationRequest(OBNLocationRequest(), filters);
        drain();
    }
    void range(const std::vector<platform::Beacon>& heard) {
        platform::LocationHardware::shared().rangeBeacons(heard);
        drain();
    }
    // Keeps the order in which the regions are ranged: the built-in ones first, then the custom
    // ones.
    std::vector<std::string> rangedIdentifiers() const {
        std::vector<std::string> identifiers;
        for (const auto& region : manager->frequencyGpsManager->gpsManager->rangedRegions()) {
            identifiers.push_back(region.identifier);
        }
        return identifiers;
    }
    // The date is the time of the previous tick: readings heard after it go into the message.
    OBNMSet tick(OBNDate since) {
        OBNMOrbenaMessage message;
        manager->completeDataInMessage(&message, since);
        return message.set();
    }

    std::shared_ptr<OBNBeaconManager> manager = OBNBeaconManager::make();
    std::shared_ptr<Listener> listener = std::make_shared<Listener>();
};

TEST_F(BeaconManagerTest, RangesTheDefaultRegionsAndTheValidDistinctCustomOnes) {
    // Two filters share a UUID and the third is invalid, so one custom region is added to the
    // three built-in ones. The first of the two equal filters wins, which is why the region is
    // called "one".
    startWith({OBNBeaconFilter(kCustom, "one"), OBNBeaconFilter(kCustom, "two"), OBNBeaconFilter("not-a-uuid")});
    EXPECT_TRUE(manager->isRunning());
    EXPECT_EQ(rangedIdentifiers(),
              (std::vector<std::string>{"com.orbena.beacon", "com.drovaine.beacon", "com.kontakt.beacon", "one"}));
    // The filter keeps the UUID lower-case; its region ranges the upper-case form.
    EXPECT_EQ(manager->frequencyGpsManager->gpsManager->rangedRegions().back().uuid, kCustom);
    // A second request while running only replaces the custom filters.
    manager->startReportingBeaconMeasuresWithLocationRequest(OBNLocationRequest(), {OBNBeaconFilter(kCustom, "three")});
    EXPECT_EQ(rangedIdentifiers().back(), "three");
    EXPECT_EQ(rangedIdentifiers().size(), 4u);
    manager->stopReportingBeaconMeasures();
    EXPECT_FALSE(manager->isRunning());
    EXPECT_TRUE(rangedIdentifiers().empty());
}

TEST_F(BeaconManagerTest, AReportIsCountedTrackedBufferedAndAnnounced) {
    std::vector<platform::Notification> measured, strength;
    auto& center = platform::NotificationCenter::defaultCenter();
    auto measuredToken = center.addObserver(OBNBeaconMeasuredNotification, manager.get(),
                                            [&](const platform::Notification& note) { measured.push_back(note); });
    auto strengthToken = center.addObserver(OBNBeaconManagerBeaconSignalStrengh, manager.get(),
                                            [&](const platform::Notification& note) { strength.push_back(note); });
    startWith();
    // A strength of 0 stands for no usable reading. That beacon still counts among the three
    // heard, is tracked and is buffered, but it is missing from the measured notification and from
    // the count of beacons with a strength.
    range({makeBeacon(1, 1, -50), makeBeacon(1, 2, 0), makeBeacon(1, 3, -90)});
    // The observers write to local vectors by reference, so they are removed once the report has
    // been delivered.
    center.removeObserver(measuredToken);
    center.removeObserver(strengthToken);

    // Every ranged region reports; only the vendor's region holds these beacons.
    EXPECT_EQ(listener->counts, (std::vector<std::int32_t>{0, 0, 3}));
    ASSERT_EQ(measured.size(), 3u);
    EXPECT_EQ(measured[2].userInfo.at("beacons").asArray()->size(), 2u);
    EXPECT_EQ(*measured[2].userInfo.at("beaconRegion").find("identifier")->asString(), "com.kontakt.beacon");
    ASSERT_EQ(strength.size(), 3u);
    EXPECT_EQ(*strength[2].userInfo.at("numberOfBeacons").asInteger(), 3);
    EXPECT_EQ(*strength[2].userInfo.at("numberOfBEaconsWithNonNilRSSI").asInteger(), 2);
    // The value fits a mean strength of -70, from -50 and -90, taken as 1 - 70 / 100 = 0.3.
    // Including the 0 would move the mean to about -47 and the quality to about 0.53.
    EXPECT_FLOAT_EQ(static_cast<float>(*strength[2].userInfo.at("qualityOfSignal").asDouble()), 0.3f);

    ASSERT_EQ(manager->beacons.size(), 3u);
    for (const auto& tracked : manager->beacons) EXPECT_EQ(tracked->measures.size(), 1u);
    EXPECT_EQ(manager->beacons[1]->measures.front().rssi, 0);
    EXPECT_EQ(OBNSensorsBuffer::sharedBuffer().bleReadings.size(), 3u);
}

TEST_F(BeaconManagerTest, QualityOfSignal) {
    EXPECT_FLOAT_EQ(OBNBeaconManager::qualityOfSignal({makeBeacon(1, 1, -50), makeBeacon(1, 2, -90)}), 0.3f);
    // With no usable strength at all, or no beacons, the quality is 0 and there is no mean to
    // divide out.
    EXPECT_FLOAT_EQ(OBNBeaconManager::qualityOfSignal({makeBeacon(1, 1, 0)}), 0.0f);
    EXPECT_FLOAT_EQ(OBNBeaconManager::qualityOfSignal({}), 0.0f);
}

TEST_F(BeaconManagerTest, TicksCarryTheReadingsSinceThePreviousTickWithTheUUIDOncePerRun) {
    startWith();
    OBNDate previousTick = OBNCurrentDate();
    advance(0.5);
    range({makeBeacon(30000, 5, -70, kKontakt)});
    // Moves the clock past the reading, so that it lies between the previous tick and this one.
    advance(0.1);
    OBNMSet first = tick(previousTick);
    ASSERT_TRUE(first.has_ble());
    // The set carries the date of the previous tick, not the time of the reading.
    EXPECT_EQ(first.ble().timestamp(), static_cast<std::uint64_t>(OBNMillisecondsSince1970(previousTick)));
    ASSERT_EQ(first.ble().readings_size(), 1);
    // Major and minor are joined in decimal: 30000 * 10000 + 5 = 300000005.
    EXPECT_EQ(first.ble().readings(0).mac(), 300000005u);
    EXPECT_EQ(first.ble().readings(0).rssi(), -70);
    EXPECT_EQ(first.ble().readings(0).layout(), kKontakt);

    previousTick = OBNCurrentDate();
    advance(0.5);
    range({makeBeacon(30000, 5, -72, kKontakt)});
    advance(0.1);
    OBNMSet second = tick(previousTick);
    ASSERT_EQ(second.ble().readings_size(), 1);
    EXPECT_EQ(second.ble().readings(0).rssi(), -72);
    // The UUID was sent with the first reading of this run, so later readings of the same beacon
    // leave it empty.
    EXPECT_EQ(second.ble().readings(0).layout(), "");

    // Nothing heard since the previous tick: an empty set that still carries the date.
    previousTick = OBNCurrentDate();
    advance(1);
    OBNMSet silent = tick(previousTick);
    EXPECT_TRUE(silent.has_ble());
    EXPECT_EQ(silent.ble().readings_size(), 0);
    EXPECT_EQ(silent.ble().timestamp(), static_cast<std::uint64_t>(OBNMillisecondsSince1970(previousTick)));

    // A restart begins a new run, so the next reading must carry the UUID again.
    manager->stopReportingBeaconMeasures();
    startWith();
    previousTick = OBNCurrentDate();
    advance(0.5);
    range({makeBeacon(30000, 5, -75, kKontakt)});
    EXPECT_EQ(tick(previousTick).ble().readings(0).layout(), kKontakt);
}

// Missing permission (code 10) and reduced accuracy (code 11) are both reported to the listener,
// but neither stops the manager.
TEST_F(BeaconManagerTest, MissingAuthorizationIsReportedAndRangingStays) {
    platform::LocationHardware::shared().setAuthorization(platform::AuthorizationStatus::notDetermined);
    startWith();
    ASSERT_FALSE(listener->errors.empty());
    EXPECT_EQ(listener->errors.front().code, 10);
    EXPECT_TRUE(manager->isRunning());
    // Drops the errors from the start, so that the count below covers only the change of
    // authorization.
    listener->errors.clear();
    platform::LocationHardware::shared().setAuthorization(platform::AuthorizationStatus::authorizedAlways,
                                                          platform::AccuracyAuthorization::reducedAccuracy);
    drain();
    ASSERT_EQ(listener->errors.size(), 1u);
    EXPECT_EQ(listener->errors.front().code, 11);
}

TEST_F(BeaconManagerTest, AnHourOfRangingStaysBounded) {
    startWith();
    OBNDate previousTick = OBNCurrentDate();
    for (int second = 0; second < 3600; ++second) {
        // The second beacon has a usable strength only every third second, so the limits are
        // tested with empty readings mixed in.
        range({makeBeacon(1, 1, -60), makeBeacon(1, 2, second % 3 ? 0 : -80)});
        tick(previousTick);
        previousTick = OBNCurrentDate();
        advance(1);
    }
    EXPECT_EQ(manager->beacons.size(), 2u);
    // Measures one second apart cover 60 seconds with 61 entries; without trimming there would be
    // 3600.
    for (const auto& tracked : manager->beacons) EXPECT_LE(tracked->measures.size(), 61u);
    // Three regions report every second; 31 seconds of reports are kept.
    EXPECT_LE(OBNSensorsBuffer::sharedBuffer().bleReadings.size(), 93u);
}

}  // namespace
