/*
 * Scripts the location hardware and compares the delegate callbacks that come out of the managers,
 * logged as text. Input goes in through the shared LocationHardware. The managers filter it and
 * queue callbacks on the main queue, where they wait until the ManualExecutor runs. Calls made
 * between two runs are therefore handled before any callback is seen, and several tests depend on
 * exactly where they drain the queue. The hardware is shared state, so the fixture holds a sandbox
 * around each test.
 */
#include <gtest/gtest.h>

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/ManualExecutor.h"
#include "platform/sensors/LocationHardware.h"
#include "platform/sensors/LocationManager.h"
#include "platform/testing/HardwareSandbox.h"

namespace platform {
namespace {

// Writes down every call as text, and whether it came on the main queue.
class RecordingDelegate : public LocationManagerDelegate {
public:
    std::vector<std::string> calls;
    // Latches: one callback off the main queue turns it false for the rest of the test.
    bool allOnMain = true;

    // Writes one entry per callback, not per fix, so the log shows how fixes were batched. The
    // latitude is cut to seven characters: 40.2 becomes "40.200000" and is logged as "40.2000".
    void didUpdateLocations(LocationManager&, const std::vector<Location>& locations) override {
        std::string text = "locations";
        for (const auto& l : locations) {
            text += ' ';
            text += std::to_string(l.coordinate.latitude).substr(0, 7);
        }
        note(text);
    }
    // The cast drops the fraction, so 11.5 is logged as "heading 11", and 0.5 and 0.7 both as
    // "heading 0".
    void didUpdateHeading(LocationManager&, const Heading& heading) override {
        note("heading " + std::to_string(static_cast<int>(heading.magneticHeading)));
    }
    void didFailWithError(LocationManager&, const Error& error) override {
        note("error " + error.domain + " " + std::to_string(error.code));
    }
    // The callback carries no status, so the log shows what the manager answers at the moment of
    // delivery.
    void didChangeAuthorization(LocationManager& manager) override {
        note("authorization " + std::to_string(static_cast<int>(manager.authorizationStatus())));
    }
    // A report without beacons still logs the region's identifier, which tells an empty report
    // from no report.
    void didRangeBeacons(LocationManager&, const std::vector<Beacon>& beacons, const BeaconRegion& region) override {
        std::string text = "ranged " + region.identifier;
        for (const auto& b : beacons) {
            text += ' ';
            text += std::to_string(b.major);
            text += '/';
            text += std::to_string(b.minor);
        }
        note(text);
    }
    void didEnterRegion(LocationManager&, const CircularRegion& region) override { note("enter " + region.identifier); }
    void didExitRegion(LocationManager&, const CircularRegion& region) override { note("exit " + region.identifier); }
    void monitoringDidFail(LocationManager&, const CircularRegion& region, const Error& error) override {
        note("failed " + region.identifier + " " + std::to_string(error.code));
    }

private:
    void note(std::string text) {
        allOnMain = allOnMain && DispatchQueue::main().isCurrent();
        calls.push_back(std::move(text));
    }
};

// With the default longitude, fixes lie on one meridian, so their distances follow from the
// latitudes alone.
Location fix(double latitude, double longitude = -3.7) {
    Location location;
    location.coordinate = {latitude, longitude};
    location.horizontalAccuracy = 5.0;
    return location;
}

Heading compass(double degrees) {
    Heading heading;
    heading.magneticHeading = degrees;
    heading.headingAccuracy = 10.0;
    return heading;
}

Beacon beacon(const std::string& uuid, std::uint16_t major, std::uint16_t minor, int rssi) {
    Beacon b;
    b.uuid = uuid;
    b.major = major;
    b.minor = minor;
    b.rssi = rssi;
    return b;
}

// Members are built from top to bottom and destroyed in reverse: the executor and the sandbox
// exist before the manager and outlive it. Keep that order when adding members.
class LocationManagerTest : public ::testing::Test {
protected:
    ManualExecutor executor;
    testing::HardwareSandbox sandbox;
    LocationHardware& hardware = LocationHardware::shared();
    std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();
    std::shared_ptr<LocationManager> manager = LocationManager::make();

    // The permission is set before the delegate, then the first authorization report is delivered
    // and wiped. Tests that call this start with permission and an empty log.
    void authorize() {
        hardware.setAuthorization(AuthorizationStatus::authorizedWhenInUse);
        manager->setDelegate(delegate);
        executor.runUntilIdle();
        delegate->calls.clear();
    }
};

TEST_F(LocationManagerTest, ReportsAuthorizationOnceAtFirstAndThenAtEveryChange) {
    hardware.setAnswerToAuthorizationRequest(AuthorizationStatus::authorizedWhenInUse);
    manager->setDelegate(delegate);
    EXPECT_TRUE(delegate->calls.empty());  // never inside the caller's own call
    // Delivers the first report while the status is still 0. Without this run the request below
    // would change the status before the delegate reads it.
    executor.runUntilIdle();
    manager->requestWhenInUseAuthorization();
    manager->requestAlwaysAuthorization();  // asked once only: no second answer
    // Only the accuracy changes here. The status stays 4, yet a report is due, hence the second
    // "authorization 4".
    hardware.setAuthorization(AuthorizationStatus::authorizedWhenInUse, AccuracyAuthorization::reducedAccuracy);
    executor.runUntilIdle();

    EXPECT_EQ(delegate->calls, (std::vector<std::string>{"authorization 0", "authorization 4", "authorization 4"}));
    EXPECT_EQ(manager->accuracyAuthorization(), AccuracyAuthorization::reducedAccuracy);
    EXPECT_TRUE(delegate->allOnMain);
}

TEST_F(LocationManagerTest, DeliversAScriptedStreamOfFixesInOrderWhileUpdating) {
    authorize();
    hardware.updateLocations({fix(40.1)});  // not updating yet: dropped
    manager->startUpdatingLocation();
    // Two hardware calls make two callbacks: the batch of two stays together and 40.4 comes
    // separately.
    hardware.updateLocations({fix(40.2), fix(40.3)});
    hardware.updateLocations({fix(40.4)});
    EXPECT_TRUE(delegate->calls.empty());
    executor.runUntilIdle();
    hardware.updateLocations({fix(40.5)});
    manager->stopUpdatingLocation();  // before the main queue ran: 40.5 is not reported
    hardware.updateLocations({fix(40.6)});
    executor.runUntilIdle();

    EXPECT_EQ(delegate->calls, (std::vector<std::string>{"locations 40.2000 40.3000", "locations 40.4000"}));
    EXPECT_TRUE(delegate->allOnMain);
    // The last known fix is kept even when updates are stopped: 40.6 was never reported but is
    // what location() returns.
    EXPECT_NEAR(manager->location()->coordinate.latitude, 40.6, 1e-9);
}

TEST_F(LocationManagerTest, WithoutPermissionNothingIsDeliveredAndDenialIsAnError) {
    manager->setDelegate(delegate);
    executor.runUntilIdle();
    manager->startUpdatingLocation();
    hardware.updateLocations({fix(40.2)});  // not determined yet: waits silently
    // The start made while the status was undetermined has logged no error up to here. From the
    // denial on, one authorization report and two errors with code 1 are expected, in that order.
    hardware.setAuthorization(AuthorizationStatus::denied);
    manager->requestLocation();
    manager->startUpdatingLocation();
    executor.runUntilIdle();
    EXPECT_EQ(delegate->calls, (std::vector<std::string>{"authorization 0", "authorization 2", "error kCLErrorDomain 1",
                                                         "error kCLErrorDomain 1"}));
}

TEST_F(LocationManagerTest, SingleRequestReportsTheNextFixOnlyOnce) {
    authorize();
    manager->requestLocation();
    // One batch holds two fixes and only its last, 41.1, is reported. That ends the request, so
    // 41.2 goes nowhere.
    hardware.updateLocations({fix(41.0), fix(41.1)});
    hardware.updateLocations({fix(41.2)});
    executor.runUntilIdle();
    EXPECT_EQ(delegate->calls, (std::vector<std::string>{"locations 41.1000"}));
}

TEST_F(LocationManagerTest, DistanceAndHeadingFiltersDropSmallChanges) {
    authorize();
    manager->setDistanceFilter(50.0);
    manager->startUpdatingLocation();
    manager->startUpdatingHeading();                                   // default filter: 1 degree
    // The distance counts from the last reported fix, not the last received one, so dropped fixes
    // do not move the reference point.
    hardware.updateLocations({fix(40.0), fix(40.0002), fix(40.001)});  // 22 m, then 111 m from the first
    // Compared with the last reported heading: 10.5 is 0.5 away from 10 and dropped, 11.5 is 1.5
    // away and passes. The difference wraps at north, so 0.5 is 1.5 degrees from 359 and passes
    // too.
    for (double degrees : {10.0, 10.5, 11.5, 359.0, 0.5}) hardware.updateHeading(compass(degrees));
    // Changed before the queue runs, so the log comes out right only if readings are filtered on
    // arrival. Filtering at delivery would let 10.5 through. Without a filter 0.7 passes, though
    // only 0.2 from the last heading.
    manager->setHeadingFilter(kHeadingFilterNone);
    hardware.updateHeading(compass(0.7));
    executor.runUntilIdle();
    EXPECT_EQ(delegate->calls, (std::vector<std::string>{"locations 40.0000 40.0010", "heading 10", "heading 11",
                                                         "heading 359", "heading 0", "heading 0"}));
}

TEST_F(LocationManagerTest, RangingGivesEachRegionItsShareOfEveryReport) {
    const std::string kit = "4F52B3E1-96AC-4D27-8B5E-0C19F7A2D615";
    const std::string vendor = "F7826DA6-4FA2-4E98-8024-BC5B71E0893E";
    authorize();
    manager->startRangingBeacons(BeaconRegion(kit, "com.orbena.beacon"));
    // Written in lower case while the beacons carry upper case: UUIDs must match regardless of
    // letter case.
    manager->startRangingBeacons(BeaconRegion("f7826da6-4fa2-4e98-8024-bc5b71e0893e", "com.kontakt.beacon"));
    manager->startRangingBeacons(BeaconRegion(kit, "com.orbena.beacon"));  // same identifier: one region
    ASSERT_EQ(manager->rangedRegions().size(), 2u);
    // Started again under its identifier with another UUID, a region ranges the new UUID only.
    manager->startRangingBeacons(BeaconRegion(vendor, "com.orbena.beacon"));
    // Both regions now range the vendor UUID, so this beacon belongs to neither and each region
    // gets an empty report.
    hardware.rangeBeacons({beacon(kit, 1, 2, -60)});
    executor.runUntilIdle();
    // Switches the UUID back. The region keeps its place, so its reports still come before those
    // of the other region.
    manager->startRangingBeacons(BeaconRegion(kit, "com.orbena.beacon"));

    // Each region receives its own beacons in the order given. The one with an RSSI of 0 is still
    // reported, and the last beacon matches no region and is left out.
    hardware.rangeBeacons({beacon(kit, 1, 2, -60), beacon(vendor, 7, 8, -70), beacon(kit, 1, 3, 0),
                           beacon("00000000-0000-0000-0000-000000000000", 9, 9, -50)});
    executor.runUntilIdle();
    manager->stopRangingBeacons(BeaconRegion(vendor, "com.kontakt.beacon"));
    // Only the first region still ranges, and it gets an empty report because the vendor beacon is
    // not its own.
    hardware.rangeBeacons({beacon(vendor, 7, 8, -71)});
    hardware.setAuthorization(AuthorizationStatus::authorizedWhenInUse, AccuracyAuthorization::reducedAccuracy);
    // Reduced accuracy silences ranging although the permission stands: this matching beacon
    // leaves no entry, and the log ends with the authorization change.
    hardware.rangeBeacons({beacon(kit, 1, 2, -61)});
    executor.runUntilIdle();

    EXPECT_EQ(delegate->calls,
              (std::vector<std::string>{"ranged com.orbena.beacon", "ranged com.kontakt.beacon",
                                        "ranged com.orbena.beacon 1/2 1/3", "ranged com.kontakt.beacon 7/8",
                                        "ranged com.orbena.beacon", "authorization 4"}));
    EXPECT_TRUE(delegate->allOnMain);
}

TEST_F(LocationManagerTest, FailuresReachOnlyManagersThatUpdateOrAwaitAFix) {
    authorize();
    auto idle = LocationManager::make();
    auto idleDelegate = std::make_shared<RecordingDelegate>();
    idle->setDelegate(idleDelegate);
    // The second manager has its own first authorization report, which must be delivered and wiped
    // before its log can prove silence.
    executor.runUntilIdle();
    idleDelegate->calls.clear();

    // Heading updates alone are enough to hear a failure; no location updates are running.
    manager->startUpdatingHeading();
    hardware.failLocation(Error(kLocationErrorDomain, 3));
    manager->stopUpdatingHeading();
    manager->requestLocation();
    hardware.failLocation(Error(kLocationErrorDomain, LocationErrorCode::locationUnknown));
    hardware.updateLocations({fix(42.0)});  // the single request already ended with the error
    executor.runUntilIdle();
    EXPECT_EQ(delegate->calls, (std::vector<std::string>{"error kCLErrorDomain 3", "error kCLErrorDomain 0"}));
    EXPECT_TRUE(idleDelegate->calls.empty());
}

TEST_F(LocationManagerTest, MonitoredRegionsLeftByAnEarlierInstallCanBeStopped) {
    hardware.setMonitoredRegions({BeaconRegion("4F52B3E1-96AC-4D27-8B5E-0C19F7A2D615", "old.region")});
    ASSERT_EQ(manager->monitoredRegions().size(), 1u);
    // The manager never started this region itself. It takes it from the hardware's list and hands
    // it back to stop it.
    manager->stopMonitoring(manager->monitoredRegions().front());
    EXPECT_TRUE(manager->monitoredRegions().empty());
}

TEST_F(LocationManagerTest, CircularRegionsReportEntryAndExitAsFixesCrossTheirRim) {
    authorize();
    // Both around (40, -3.7); 0.001 degrees of latitude is about 111 m.
    manager->startMonitoring({{40.0, -3.7}, 150, "gate"});
    manager->startMonitoring({{40.0, -3.7}, 500, "area", true, false});  // entry only
    manager->startMonitoring({{40.0, -3.7}, 50, "stopped"});
    // The centre and radius are left empty: a region is found by its identifier alone.
    manager->stopMonitoring(CircularRegion{{}, 0, "stopped"});
    ASSERT_EQ(manager->monitoredCircularRegions().size(), 2u);

    // Not updating: monitoring still hears every fix.
    hardware.updateLocations({fix(40.01), fix(40.003), fix(40.001), fix(40.0), fix(40.002), fix(40.01)});
    // Back at 111 m, this single fix crosses both rims. The entries come in the order in which
    // monitoring was started: gate, then area.
    hardware.updateLocations({fix(40.001)});
    executor.runUntilIdle();
    // By distance from the centre: 1110 m gives nothing, 333 m enters area, 111 m enters gate, 0 m
    // changes nothing, 222 m exits gate, 1110 m leaves area unreported. That silent exit must
    // still be remembered, or the last fix could not enter area again.
    EXPECT_EQ(delegate->calls,
              (std::vector<std::string>{"enter area", "enter gate", "exit gate", "enter gate", "enter area"}));
    EXPECT_TRUE(delegate->allOnMain);
}

TEST_F(LocationManagerTest, CircularRegionsWithoutPermissionFailAndAreNotMonitored) {
    hardware.setAuthorization(AuthorizationStatus::denied);
    manager->setDelegate(delegate);
    executor.runUntilIdle();
    delegate->calls.clear();
    manager->startMonitoring({{40.0, -3.7}, 150, "gate"});
    executor.runUntilIdle();
    // The refusal arrives through monitoringDidFail with its region, not through didFailWithError,
    // and only once the queue has run.
    EXPECT_EQ(delegate->calls, std::vector<std::string>{"failed gate 4"});
    EXPECT_TRUE(manager->monitoredCircularRegions().empty());
}

}  // namespace
}  // namespace platform
