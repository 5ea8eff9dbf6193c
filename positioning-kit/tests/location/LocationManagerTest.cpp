// The location manager on virtual time, with scripted positioning managers and building
// detection, and the platform's scripted Bluetooth and location permission.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "DebugTool/OBNConsole.h"
#include "Location/Errors/OBNLocationErrorFactory.h"
#include "KitSandbox.h"
#include "Location/OBNLocationManager.h"
#include "RealTime/OBNRealtimeUploadManager.h"
#include "ScriptedPositioning.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/ManualExecutor.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/sensors/BluetoothHardware.h"
#include "platform/sensors/LocationHardware.h"

namespace {

using Events = std::vector<std::string>;

// Builds one real location manager over scripted collaborators, so a test plays the positioning
// side by calling the listener and detector delegate itself, then reads what the recording
// delegate received. Time moves only when the executor is told to advance, which makes ages and
// delays exact.
class LocationManagerTest : public ::testing::Test {
protected:
    LocationManagerTest() {
        // The sink writes into this fixture's consoleLines, so it must be removed before the
        // fixture goes away; the destructor does that last.
        OBNConsole::setSink([this](const std::string& line) { consoleLines.push_back(line); });
        platform::LocationHardware::shared().setAuthorization(platform::AuthorizationStatus::authorizedAlways);
        manager = OBNLocationManager::make({managers, detector, realtimeManager});
        manager->setDelegate(delegate);
    }
    ~LocationManagerTest() override {
        // A stopped manager answers removeUpdates with an error, so only a running one is stopped
        // here. The executor is then drained while the delegate and scripted managers still exist,
        // because queued work may still use them.
        if (manager->state() != OBNLocationStateStopped) removeUpdates();
        executor.runUntilIdle();
        OBNConsole::setSink(nullptr);
    }

    static OBNLocationRequest requestFor(const std::string& building) {
        OBNLocationRequest request(building);
        // Realtime interval 0 replaces the default of 1. A test about the upload has to set
        // another interval itself.
        request.setRealtimeUpdateInterval(0);
        return request;
    }
    // The manager is main queue only.
    void request(const OBNLocationRequest& request) {
        // The call runs on the main queue, and draining afterwards finishes the work it queued, so
        // callers can check starts and events straight away.
        platform::DispatchQueue::main().sync([&] { manager->requestLocationUpdates(request); });
        executor.runUntilIdle();
    }
    void removeUpdates() {
        // Unlike request, this does not drain the executor; a test that expects queued follow-up
        // work must run it itself.
        platform::DispatchQueue::main().sync([&] { manager->removeUpdates(); });
    }
    // Stamped with the virtual clock in milliseconds, so advancing the executor afterwards ages
    // the location by exactly that time.
    std::shared_ptr<OBNLocation> indoorLocation(const std::string& building) {
        auto point = std::make_shared<OBNPoint>(OBNCoordinate2D{40.0, -3.0}, building, "1", nullptr);
        return std::make_shared<OBNLocation>(static_cast<double>(executor.clock().millisecondsSince1970()), point, 0.0f,
                                             0.0f, 2, 1.0f, "inphone");
    }
    // Speaks in place of a positioning manager by calling the listener directly. The scripted
    // start does not report states, so a test sends each one it needs.
    void state(std::int32_t value) { managers->listener->onStatusChanged(value); }
    void detect(std::int64_t environment, const std::optional<std::string>& building) {
        // The detector's delegate is locked and used without a check, so the manager must be alive
        // and registered with the detector.
        detector->delegate.lock()->buildingDetector(*detector, environment, building);
    }
    // Empties the record as it reads it, so each check covers just the events since the previous
    // call.
    Events takeEvents() { return std::exchange(delegate->events, {}); }

    // Declared first, so it is built before the members below and destroyed after them; the
    // manager, declared last, is destroyed before the collaborators it was given.
    platform::ManualExecutor executor;
    KitSandbox sandbox;
    std::vector<std::string> consoleLines;
    std::shared_ptr<ScriptedManagers> managers = std::make_shared<ScriptedManagers>();
    std::shared_ptr<ScriptedDetector> detector = std::make_shared<ScriptedDetector>();
    std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();
    std::shared_ptr<OBNRealtimeUploadManager> realtimeManager = OBNRealtimeUploadManager::make(nullptr);
    std::shared_ptr<OBNLocationManager> manager;
};

TEST_F(LocationManagerTest, BluetoothDecidesWhenPositioningStarts) {
    auto& bluetooth = platform::BluetoothHardware::shared();
    // Set before the request, so the request has to wait for a usable state and not fail. The
    // later change to poweredOn then starts it without a second request.
    bluetooth.setState(platform::ManagerState::unknown);
    request(requestFor("101"));
    EXPECT_EQ(managers->indoor->starts, 0) << "nothing starts before Bluetooth is known";

    bluetooth.setState(platform::ManagerState::poweredOn);
    executor.runUntilIdle();
    ASSERT_EQ(managers->indoor->starts, 1);
    state(OBNLocationStateCalculating);
    state(OBNLocationStateStarted);

    // Off during a run: reported, then stopped; back on: nothing restarts by itself.
    bluetooth.setState(platform::ManagerState::poweredOff);
    // Drained between the two changes so that the power loss is fully handled before Bluetooth
    // comes back; otherwise the manager might see only the final state.
    executor.runUntilIdle();
    bluetooth.setState(platform::ManagerState::poweredOn);
    executor.runUntilIdle();
    // The error must come before state 0, so the host learns the reason before the stop. A restart
    // would show up as a second start on the next line.
    EXPECT_EQ(takeEvents(), (Events{"state 1", "state 3", "error 6", "state 0"}));
    EXPECT_EQ(managers->indoor->starts, 1);
    EXPECT_FALSE(managers->indoor->positioning);
}

TEST_F(LocationManagerTest, UnusableBluetoothOrPermissionStartsNothing) {
    struct Case {
        platform::ManagerState bluetooth;
        platform::AuthorizationStatus permission;
        std::string error;
    };
    // Each row breaks one condition: the first two keep the permission good, the last two keep
    // Bluetooth on. All rows share one manager, which works because a refused request leaves it
    // stopped for the next row.
    for (const Case& c :
         {Case{platform::ManagerState::poweredOff, platform::AuthorizationStatus::authorizedAlways, "error 6"},
          Case{platform::ManagerState::unauthorized, platform::AuthorizationStatus::authorizedAlways, "error 7"},
          Case{platform::ManagerState::poweredOn, platform::AuthorizationStatus::notDetermined, "error 10"},
          Case{platform::ManagerState::poweredOn, platform::AuthorizationStatus::denied, "error 8"}}) {
        platform::BluetoothHardware::shared().setState(c.bluetooth);
        platform::LocationHardware::shared().setAuthorization(c.permission);
        executor.runUntilIdle();
        request(requestFor("101"));
        // Exactly one event is expected, so the changes of Bluetooth and permission made before
        // the request must report nothing while the manager is stopped.
        EXPECT_EQ(takeEvents(), Events{c.error});
        EXPECT_EQ(managers->indoor->starts, 0);
        EXPECT_EQ(manager->state(), OBNLocationStateStopped);
    }
}

TEST_F(LocationManagerTest, StateFilterNeverStoresCompassWarnings) {
    request(requestFor("101"));
    struct Step {
        std::int32_t state;
        bool delivered;
        std::int32_t stored;
    };
    // The rows run in order on one manager, so each depends on the state stored before it. State 4
    // is dropped at 0, delivered at 1 and 3 without replacing them, and dropped again at 2.
    // Repeats of 1 and 3 are dropped, as is 1 after 3, while 2 is delivered each time.
    for (const Step& step :
         {Step{4, false, 0}, Step{1, true, 1}, Step{4, true, 1}, Step{1, false, 1}, Step{3, true, 3}, Step{4, true, 3},
          Step{1, false, 3}, Step{3, false, 3}, Step{2, true, 2}, Step{2, true, 2}, Step{4, false, 2}}) {
        state(step.state);
        EXPECT_EQ(takeEvents().size(), step.delivered ? 1u : 0u) << "state " << step.state;
        EXPECT_EQ(manager->state(), step.stored) << "after state " << step.state;
    }
}

TEST_F(LocationManagerTest, EqualRequestIsNoOpAndDifferentOneRestarts) {
    request(requestFor("101"));
    state(OBNLocationStateCalculating);
    // Discards the event of the first run so that the next check sees only what the equal request
    // causes.
    takeEvents();

    request(requestFor("101"));
    EXPECT_TRUE(takeEvents().empty());
    EXPECT_EQ(managers->indoor->starts, 1);

    request(requestFor("102"));
    // The old run is stopped first, which the host sees as state 0, and the new one then starts
    // with the new building.
    EXPECT_EQ(takeEvents(), Events{"state 0"});
    EXPECT_EQ(managers->indoor->starts, 2);
    EXPECT_EQ(managers->indoor->lastRequest->buildingID, "102");
}

TEST_F(LocationManagerTest, CriticalErrorsStopAndEqualRequestThenStartsAgain) {
    request(requestFor("101"));
    state(OBNLocationStateCalculating);
    takeEvents();

    // Errors without "critical" are only reported.
    managers->listener->onError(OBNLocationErrorFactory::networkError());
    executor.runUntilIdle();
    EXPECT_EQ(takeEvents(), Events{"error 0"});
    EXPECT_TRUE(managers->indoor->positioning);

    // The building could not be fetched: the run must not hang in state 1.
    managers->listener->onError(OBNLocationErrorFactory::locationUnauthorizedError());
    executor.runUntilIdle();
    // The error precedes the stop, and state 0 replaces the stored state 1, so the host is not
    // left waiting for a result.
    EXPECT_EQ(takeEvents(), (Events{"error 1", "state 0"}));
    EXPECT_FALSE(managers->indoor->positioning);

    // An equal request is ignored during a run, so this start also shows that the stop ended the
    // old run completely and left nothing for the comparison to match.
    request(requestFor("101"));
    EXPECT_EQ(managers->indoor->starts, 2) << "an equal request after the stop starts a new run";
}

TEST_F(LocationManagerTest, GlobalModeHandsOverBetweenOutdoorAndIndoor) {
    request(requestFor(""));
    // The global run begins with outdoor positioning and one building detection; indoor
    // positioning waits until a building is detected.
    ASSERT_EQ(managers->outdoor->starts, 1);
    EXPECT_EQ(detector->detections, 1);
    // The flag is off by default and the test never sets it, so the manager must have turned it on
    // in the request it passes on.
    EXPECT_TRUE(managers->outdoor->lastRequest->useGlobalLocation);

    detect(kOBNEnvironmentIndoor, "101");
    detect(kOBNEnvironmentIndoor, "101");
    ASSERT_EQ(managers->indoor->starts, 1) << "a second detection of the same building changes nothing";
    EXPECT_EQ(managers->indoor->lastRequest->buildingID, "101");

    // An indoor location after outdoor ones stops outdoor positioning.
    managers->listener->onLocationChanged(std::make_shared<OBNLocation>(
        static_cast<double>(executor.clock().millisecondsSince1970()),
        std::make_shared<OBNPoint>(OBNCoordinate2D{40.0, -3.0}), 0.0f, 0.0f, 2, 5.0f, "gps"));
    // Makes the indoor location two seconds newer than the outdoor one, since indoorLocation reads
    // the virtual clock.
    executor.advanceBy(2.0);
    managers->listener->onLocationChanged(indoorLocation("101"));
    EXPECT_FALSE(managers->outdoor->positioning);
    EXPECT_EQ(managers->completed.size(), 1u) << "outdoor locations go to the realtime upload completed";

    // Leaving the building reverses the handover: indoor stops and outdoor runs again. The sensors
    // were started once for the whole run, not at each change.
    detect(kOBNEnvironmentOutdoor, std::nullopt);
    EXPECT_FALSE(managers->indoor->positioning);
    EXPECT_TRUE(managers->outdoor->positioning);
    EXPECT_EQ(detector->sensorStarts, 1);
}

TEST_F(LocationManagerTest, DeadReckonedLocationsNeverReachTheRealtimeUpload) {
    OBNLocationRequest uploading = requestFor("101");
    // Undoes the interval 0 of requestFor, since this test needs the upload. 1800 is a value the
    // setter keeps as given.
    uploading.setRealtimeUpdateInterval(1800);
    request(uploading);
    const auto pending = [&] {
        // Adds both loggers together, so a location counts whichever of the two it lands in.
        return realtimeManager->realtimeLogger->pendingCount() + realtimeManager->historicLogger->pendingCount();
    };
    struct Case {
        const char* provider;
        std::size_t uploaded;
    };
    for (const Case& c : {Case{"inphone", 1}, Case{"dead_reckoning", 0}}) {
        // The count carries over from the previous row, so each row checks the difference: 1 more
        // for inphone, 0 more for dead_reckoning.
        const std::size_t before = pending();
        auto location = indoorLocation("101");
        location->provider = c.provider;
        managers->listener->onLocationChanged(location);
        executor.runUntilIdle();
        EXPECT_EQ(pending() - before, c.uploaded) << c.provider;
    }
}

TEST_F(LocationManagerTest, TenOutOfBuildingStatesInARowStopIndoorPositioning) {
    request(requestFor(""));
    detect(kOBNEnvironmentIndoor, "101");
    // Stops the scripted outdoor manager behind the manager's back, so that a restart by the first
    // out-of-building state can be seen as a second start.
    managers->outdoor->stopPositioning();
    takeEvents();

    auto outOfBuilding = [&](int times) {
        for (int i = 0; i < times; ++i) state(OBNLocationStateUserNotInBuilding);
        executor.runUntilIdle();
    };
    // One short of the limit of ten. The first of the nine brings outdoor starts from 1 to 2 and
    // the other eight add none.
    outOfBuilding(9);
    EXPECT_TRUE(managers->indoor->positioning);
    EXPECT_EQ(managers->outdoor->starts, 2) << "the first one starts outdoor positioning again";
    EXPECT_TRUE(takeEvents().empty()) << "state 2 is kept from the host while outdoor positioning runs";

    // An indoor location resets the count.
    managers->listener->onLocationChanged(indoorLocation("101"));
    // Without the reset, the first of these would be the tenth and stop the run. Nine leave it
    // running, and one more makes ten in a row, which stops it and returns the count to 0.
    outOfBuilding(9);
    EXPECT_TRUE(managers->indoor->positioning);
    outOfBuilding(1);
    EXPECT_FALSE(managers->indoor->positioning);
    EXPECT_EQ(manager->consecutiveOOBReceived, 0);
}

TEST_F(LocationManagerTest, CachedLocationSeedsTheNextStartUntilItExpires) {
    request(requestFor("101"));
    managers->listener->onLocationChanged(indoorLocation("101"));
    removeUpdates();

    struct Case {
        bool useCache;
        const char* expiration;  // null: the default 30 s
        double age;
        bool seeded;
    };
    // With the default of 30 s an age of 29 seeds the start and 31 does not; with "60" given as
    // text, 31 is still fresh and 61 is not. The third row is only 1 s old but has the cache
    // switched off.
    for (const Case& c :
         {Case{true, nullptr, 29.0, true}, Case{true, nullptr, 31.0, false}, Case{false, nullptr, 1.0, false},
          Case{true, "60", 31.0, true}, Case{true, "60", 61.0, false}}) {
        auto cached = indoorLocation("101");
        manager->locationCacheManager.storeLocationInCache(cached);
        // The clock moves after the location is stored, so at the request its age is exactly
        // c.age.
        executor.advanceBy(c.age);
        OBNLocationRequest next = requestFor("101");
        next.useLocationsCache = c.useCache;
        if (c.expiration) next.options = platform::Value::Dictionary{{"locationCacheExpirationTime", c.expiration}};
        request(next);
        // Compares pointers, not contents, so the estimate must be the very location stored in
        // this round, not one left from an earlier round.
        EXPECT_EQ(managers->indoor->lastEstimate == cached, c.seeded) << "age " << c.age;
        // Ends the run so that the next row starts afresh; an equal request during a run would be
        // ignored and leave the old estimate in place.
        removeUpdates();
    }

    // In global mode an indoor cached location picks the building and skips outdoor positioning.
    manager->locationCacheManager.storeLocationInCache(indoorLocation("202"));
    OBNLocationRequest global = requestFor("");
    global.useLocationsCache = true;
    request(global);
    // The building comes from the cached location, as the request names none. The earlier requests
    // all named 101, so outdoor starts is still 0.
    EXPECT_EQ(managers->indoor->lastRequest->buildingID, "202");
    EXPECT_EQ(managers->outdoor->starts, 0);
}

TEST_F(LocationManagerTest, CallsWhileStoppedAreRejected) {
    removeUpdates();
    platform::DispatchQueue::main().sync([&] { manager->updateLocationParameters(OBNLocationParametersUpdate{}); });
    OBNLocationRequest incompatible = requestFor("101");
    // This option is the only thing that sets the request apart from those the other tests start
    // successfully.
    incompatible.outdoorLocationOptions->enableOutdoorPositions = false;
    request(incompatible);
    // The three errors follow the order of the calls: removeUpdates, updateLocationParameters,
    // then the incompatible request.
    EXPECT_EQ(takeEvents(), (Events{"error 5", "error 14", "error 4001"}));
    EXPECT_EQ(managers->indoor->starts, 0);
}

}  // namespace
