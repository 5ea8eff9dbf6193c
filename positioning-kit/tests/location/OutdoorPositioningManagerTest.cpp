// The outdoor positioning manager on virtual time, fed by the platform's scripted location
// hardware; the building list for the realtime upload comes from the loopback kit cloud.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "CloudTestFixture.h"
#include "Location/Errors/OBNLocationErrorFactory.h"
#include "Location/OBNOutdoorPositioningManager.h"
#include "Repository/OBNCommunicationManager.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/sensors/LocationHardware.h"

namespace {

// Keeps locations and states in one ordered list, while errors and completed locations go to lists
// of their own, so their order relative to the states is not recorded.
class RecordingListener : public OBNLocationListenerInterface {
public:
    void onLocationChanged(const std::shared_ptr<OBNLocation>& location) override {
        locations.push_back(location);
        events.push_back("location");
    }
    void onStatusChanged(std::int32_t state) override { events.push_back("state " + std::to_string(state)); }
    void onError(const platform::Error& error) override { errors.push_back(error); }
    void onOutdoorLocationCompletedWithBuildingId(const std::shared_ptr<OBNLocation>& location) override {
        completed.push_back(location);
        // Called after the location is recorded, so a test can call back into the manager from
        // inside the callback and still find the entries in order.
        if (onCompleted) onCompleted(location);
    }

    std::function<void(const std::shared_ptr<OBNLocation>&)> onCompleted;

    std::vector<std::string> events;
    std::vector<std::shared_ptr<OBNLocation>> locations;
    std::vector<platform::Error> errors;
    std::vector<std::shared_ptr<OBNLocation>> completed;
};

// The small account plus a second building at 40° N, 3° W.
fixture::FixtureServer::Options twoBuildings() {
    fixture::FixtureServer::Options options;
    // A copy of the first building, so the identifier, the id in the record and the position must
    // all be replaced, or the two would clash or be equally close.
    fixture::CloudBuilding second = options.dataset.buildings.front();
    second.identifier = "202";
    second.record["id"] = 202;
    second.record["location"] = {{"lat", 40.0}, {"lng", -3.0}};
    options.dataset.buildings.push_back(second);
    return options;
}

std::string kindOf(const platform::Error& error) {
    auto found = error.userInfo.find(OBNIndoorLocationErrorKindOfKey);
    return found != error.userInfo.end() && found->second.asString() ? *found->second.asString() : "<none>";
}

class OutdoorPositioningManagerTest : public CloudTest {
protected:
    // The base class receives the dataset first, so the server already knows both buildings when
    // the manager asks for them. Permission is granted up front, and tests that need less take it
    // away.
    OutdoorPositioningManagerTest() : CloudTest(twoBuildings()) {
        platform::LocationHardware::shared().setAuthorization(platform::AuthorizationStatus::authorizedAlways);
        configureWithApiKey();
        manager->locationListener = listener;
    }
    ~OutdoorPositioningManagerTest() override {
        // Runs for every test, including those that never started positioning, so stopping an idle
        // manager has to be allowed.
        platform::DispatchQueue::main().sync([&] { manager->stopPositioning(); });
    }

    // Takes the accuracy in metres and the interval in milliseconds, and leaves the other options
    // at their defaults.
    std::shared_ptr<OBNLocationRequest> requestWith(std::int64_t minimumAccuracy, std::int64_t updateIntervalMs) {
        auto request = std::make_shared<OBNLocationRequest>();
        request->outdoorLocationOptions->setMinimumOutdoorLocationAccuracy(minimumAccuracy);
        request->outdoorLocationOptions->updateInterval = updateIntervalMs;
        return request;
    }
    void start(const std::shared_ptr<OBNLocationRequest>& request) {
        platform::DispatchQueue::main().sync([&] { manager->startPositioningWithLocationRequest(request, nullptr); });
        // Draining after the start delivers the first status events before the test goes on.
        executor.runUntilIdle();
    }
    platform::Location fix(double latitude, double longitude, double accuracy) {
        platform::Location location;
        location.coordinate = {latitude, longitude};
        location.horizontalAccuracy = accuracy;
        // In seconds, as the platform reports it; the manager multiplies by 1000 for the location
        // it delivers.
        location.timestamp = executor.clock().secondsSince1970();
        return location;
    }
    void feed(const platform::Location& location) {
        platform::LocationHardware::shared().updateLocations({location});
        executor.runUntilIdle();
    }
    void feedHeading(double magnetic) {
        platform::Heading heading;
        heading.magneticHeading = magnetic;
        heading.headingAccuracy = 5;
        platform::LocationHardware::shared().updateHeading(heading);
        executor.runUntilIdle();
    }
    bool logged(const std::string& line) const {
        // Matches a whole console line exactly, so changed wording or spacing counts as not
        // logged.
        return std::find(consoleLines.begin(), consoleLines.end(), line) != consoleLines.end();
    }

    // Uses the network of the base class, which is built before any member here, and must itself
    // come before the manager that receives it.
    std::shared_ptr<OBNCommunicationManager> repository = OBNCommunicationManager::make(network);
    std::shared_ptr<OBNOutdoorPositioningManager> manager = OBNOutdoorPositioningManager::make(repository);
    std::shared_ptr<RecordingListener> listener = std::make_shared<RecordingListener>();
};

TEST_F(OutdoorPositioningManagerTest, DeliversAccurateFixesWithTheLastHeading) {
    start(requestWith(10, 999));  // below a second: every fix at once
    EXPECT_TRUE(manager->isPositioning());
    EXPECT_EQ(listener->events, (std::vector<std::string>{"state 1"}));
    EXPECT_TRUE(logged("Orbena >>> Location permissions are correct for outdoor positioning."));

    // An accuracy of 12 exceeds the limit of 10, so the fix is dropped before it can become
    // lastLocation. The next one, at exactly 10, is accepted.
    feed(fix(40.0001, -3.0001, 12));
    EXPECT_TRUE(
        logged("Orbena >> Outdoor position discarded for not meeting the minimum required precision. It "
               "wont be sent to the delegate."));
    EXPECT_FALSE(manager->lastLocation);

    feed(fix(40.0002, -3.0002, 10));  // before any heading: bearing 0
    feedHeading(123.5);
    const platform::Location accepted = fix(40.0003, -3.0003, 8);
    feed(accepted);
    // State 3 is reported again before each location; repeats are not filtered at this level.
    EXPECT_EQ(listener->events, (std::vector<std::string>{"state 1", "state 3", "location", "state 3", "location"}));
    ASSERT_EQ(listener->locations.size(), 2u);
    EXPECT_FLOAT_EQ(listener->locations[0]->bearing->degrees(), 0.0f);
    const OBNLocation& location = *listener->locations[1];
    EXPECT_DOUBLE_EQ(location.timestamp, accepted.timestamp * 1000.0);
    EXPECT_TRUE(location.position->isOutdoor);
    EXPECT_DOUBLE_EQ(location.position->coordinate().latitude, 40.0003);
    EXPECT_DOUBLE_EQ(location.position->coordinate().longitude, -3.0003);
    // The heading arrived between the two fixes, so only the second carries it. A heading by
    // itself delivers no location.
    EXPECT_FLOAT_EQ(location.bearing->degrees(), 123.5f);
    EXPECT_FLOAT_EQ(location.cartesianBearing->radians(), 0.0f);
    EXPECT_EQ(location.quality, 1);
    EXPECT_EQ(location.bearingQuality, 1);
    EXPECT_FLOAT_EQ(location.accuracy, 8.0f);
    EXPECT_EQ(location.provider, "phone");
    EXPECT_EQ(location.deviceId, OBNServices::deviceID());
    // Compares pointers: the manager remembers the same object it delivered, not a copy.
    EXPECT_EQ(manager->lastLocation, listener->locations[1]);
}

TEST_F(OutdoorPositioningManagerTest, DropsOnlyInvalidFixesWhereverTheyAre) {
    // Minimum 0 accepts any accuracy and interval 0 delivers at once, so a missing location here
    // can only mean that the fix was judged invalid.
    start(requestWith(0, 0));
    feed(fix(-33.92, 18.42, 5));  // south of the equator
    feed(fix(0.0, 9.5, 5));       // on it
    feed(fix(40.0, -3.0, -1));    // the platform's mark of an unusable fix
    // Latitude 95 lies beyond the pole, so this fix is dropped in spite of its good accuracy.
    feed(fix(95.0, -3.0, 5));
    // Two of the four fixes remain. A zero latitude is a real place and must not be mistaken for a
    // missing value.
    ASSERT_EQ(listener->locations.size(), 2u);
    EXPECT_DOUBLE_EQ(listener->locations[0]->position->coordinate().latitude, -33.92);
    EXPECT_DOUBLE_EQ(listener->locations[1]->position->coordinate().latitude, 0.0);

    auto disabled = requestWith(0, 0);
    disabled->outdoorLocationOptions->enableOutdoorPositions = false;
    // Stopping first is required, because a start during a run keeps the old request and the
    // disabled option would not take effect.
    platform::DispatchQueue::main().sync([&] { manager->stopPositioning(); });
    start(disabled);
    feed(fix(40.0, -3.0, 5));
    EXPECT_EQ(listener->locations.size(), 2u);
    EXPECT_TRUE(
        logged("Orbena >> Usage of outdoor locations is disabled by request. Activate "
               "enableOutdoorPositions to change this."));
}

TEST_F(OutdoorPositioningManagerTest, RepeatsTheLastFixEveryUpdateInterval) {
    start(requestWith(0, 5000));
    auto secondRequest = requestWith(0, 0);
    start(secondRequest);  // already positioning: the first request stays
    EXPECT_NE(manager->locationRequest, secondRequest);
    // The 5000 ms of the request are held as 5 whole seconds.
    EXPECT_EQ(manager->updateInterval, 5);

    // The timer fires at 5 s with nothing stored and stays silent. The fix that follows is only
    // kept, and the ticks at 10 s and 15 s deliver it twice.
    executor.advanceBy(5);  // no fix yet: nothing to repeat
    feed(fix(40.0, -3.0, 5));
    EXPECT_TRUE(listener->locations.empty());
    executor.advanceBy(5);
    executor.advanceBy(5);
    ASSERT_EQ(listener->locations.size(), 2u);
    EXPECT_EQ(listener->locations[0], listener->locations[1]);  // repeated unchanged

    // Arrives at 15 s and waits for the next tick: nothing at 19.9 s, then delivery at 20 s. A new
    // fix replaces the stored one without restarting the timer.
    feed(fix(40.1, -3.0, 5));
    executor.advanceBy(4.9);
    EXPECT_EQ(listener->locations.size(), 2u);
    executor.advanceBy(0.1);
    ASSERT_EQ(listener->locations.size(), 3u);
    EXPECT_DOUBLE_EQ(listener->locations[2]->position->coordinate().latitude, 40.1);

    platform::DispatchQueue::main().sync([&] { manager->stopPositioning(); });
    EXPECT_FALSE(manager->isPositioning());
    EXPECT_FALSE(manager->lastLocation);
    EXPECT_FALSE(manager->locationRequest);
    // Four intervals pass after the stop, so a timer left running would have delivered something
    // by now.
    executor.advanceBy(20);
    feed(fix(40.2, -3.0, 5));
    EXPECT_EQ(listener->locations.size(), 3u);
}

TEST_F(OutdoorPositioningManagerTest, FailuresStopPositioningAndAllButLocationUnknownAreCritical) {
    start(requestWith(0, 0));
    platform::LocationHardware::shared().failLocation(
        platform::Error(platform::kLocationErrorDomain, platform::LocationErrorCode::locationUnknown));
    executor.runUntilIdle();
    // Even this error, which carries no "critical" mark, ends positioning, so each part of the
    // test has to start again.
    EXPECT_FALSE(manager->isPositioning());
    ASSERT_EQ(listener->errors.size(), 1u);
    EXPECT_EQ(listener->errors[0].code, platform::LocationErrorCode::locationUnknown);
    EXPECT_EQ(kindOf(listener->errors[0]), "<none>");

    start(requestWith(0, 0));
    // An arbitrary code stands for errors without special treatment: it reaches the listener
    // unchanged, with the critical kind added.
    platform::LocationHardware::shared().failLocation(platform::Error(platform::kLocationErrorDomain, 42));
    executor.runUntilIdle();
    EXPECT_FALSE(manager->isPositioning());
    ASSERT_EQ(listener->errors.size(), 2u);
    EXPECT_EQ(listener->errors[1].code, 42);
    EXPECT_EQ(kindOf(listener->errors[1]), "critical");

    start(requestWith(0, 0));
    // The permission itself stays granted and only the accuracy is reduced, which is still enough
    // to stop the run.
    platform::LocationHardware::shared().setAuthorization(platform::AuthorizationStatus::authorizedAlways,
                                                          platform::AccuracyAuthorization::reducedAccuracy);
    executor.runUntilIdle();
    EXPECT_FALSE(manager->isPositioning());
    ASSERT_EQ(listener->errors.size(), 3u);
    EXPECT_EQ(listener->errors[2], OBNLocationErrorFactory::locationAccuracyAthorizationReducedError());
}

TEST_F(OutdoorPositioningManagerTest, CompletesOutdoorLocationsWithTheClosestBuildingAfterOneDownload) {
    // emplace_back returns the stored element, so the test keeps the very object it hands over and
    // can check later that it was not changed.
    manager->completeOutdoorLocationForRealtime(listener->locations.emplace_back(std::make_shared<OBNLocation>(
        1.0, std::make_shared<OBNPoint>(OBNCoordinate2D{40.0005, -3.0}), 0.0f, 0.0f, 1, 5.0f, "phone")));
    manager->completeOutdoorLocationForRealtime(std::make_shared<OBNLocation>(
        2.0, std::make_shared<OBNPoint>(OBNCoordinate2D{43.3, -2.91}), 0.0f, 0.0f, 1, 5.0f, "phone"));
    // Both wait because the building list is not there yet; the first call starts the download and
    // the second joins it.
    EXPECT_EQ(manager->pendingLocationsToReturn.size(), 2u);
    runUntil([&] { return listener->completed.size() == 2; });
    // The first location is about 55 m from the building at 40.0, -3.0, so it gets 202. The other
    // lies more than three degrees further north and gets 101.
    EXPECT_EQ(listener->completed[0]->position->buildingIdentifier, "202");
    EXPECT_EQ(listener->completed[1]->position->buildingIdentifier, "101");
    EXPECT_DOUBLE_EQ(listener->completed[1]->position->coordinate().latitude, 43.3);
    // The completed location carries the time of completion, cut to whole milliseconds, in place
    // of the 1.0 it came with.
    EXPECT_DOUBLE_EQ(listener->completed[0]->timestamp,
                     static_cast<double>(static_cast<std::int64_t>(executor.clock().secondsSince1970() * 1000.0)));
    EXPECT_DOUBLE_EQ(listener->locations[0]->timestamp, 1.0);  // the caller's location is left alone
    EXPECT_TRUE(manager->pendingLocationsToReturn.empty());

    // Checked without running the executor, so completion must happen inside the call itself, and
    // the request count shows that no second download was made.
    manager->completeOutdoorLocationForRealtime(listener->locations[0]);
    EXPECT_EQ(listener->completed.size(), 3u);  // the buildings are known: at once
    EXPECT_EQ(requestsTo("/api/v1/projects").size(), 1u);
}

TEST_F(OutdoorPositioningManagerTest, AListenerMayHandALocationBackWhileThePendingOnesAreReturned) {
    bool handedBack = false;
    listener->onCompleted = [&](const std::shared_ptr<OBNLocation>& location) {
        // The exchange lets only the first completion hand its location back. Without it each
        // completion would cause another and the calls would never end.
        if (!std::exchange(handedBack, true)) manager->completeOutdoorLocationForRealtime(location);
    };
    for (double latitude : {40.0005, 43.3}) {
        manager->completeOutdoorLocationForRealtime(std::make_shared<OBNLocation>(
            1.0, std::make_shared<OBNPoint>(OBNCoordinate2D{latitude, -3.0}), 0.0f, 0.0f, 1, 5.0f, "phone"));
    }
    runUntil([&] { return listener->completed.size() >= 3; });
    executor.runUntilIdle();
    ASSERT_EQ(listener->completed.size(), 3u) << "each pending location once, and the one handed back";
    // The buildings are known by now, so the location handed back completes inside the callback,
    // ahead of the second pending one. The order is therefore 40.0005, the same again, then 43.3,
    // and the manager must tolerate this call while it works through its pending list.
    EXPECT_EQ(listener->completed[1]->position->buildingIdentifier, "202");
    EXPECT_TRUE(manager->pendingLocationsToReturn.empty());
}

TEST_F(OutdoorPositioningManagerTest, PendingLocationsAreCappedAndAFailedDownloadIsCritical) {
    // Must be set before the first location is handed over, because that call already starts the
    // download.
    server.failNext("/api/v1/projects", 500);
    for (int index = 0; index < 501; ++index) {
        manager->completeOutdoorLocationForRealtime(std::make_shared<OBNLocation>(
            index, std::make_shared<OBNPoint>(OBNCoordinate2D{40.0, -3.0}), 0.0f, 0.0f, 1, 5.0f, "phone"));
    }
    // 501 locations meet a limit of 500, so the oldest, with timestamp 0, is dropped and the one
    // with timestamp 1 moves to the front. The assertion ends the test on a wrong size, before
    // front is read.
    ASSERT_EQ(manager->pendingLocationsToReturn.size(), 500u);
    EXPECT_DOUBLE_EQ(manager->pendingLocationsToReturn.front()->timestamp, 1.0);
    runUntil([&] { return !listener->errors.empty(); });
    EXPECT_EQ(kindOf(listener->errors[0]), "critical");
    EXPECT_TRUE(
        logged("Orbena >>> Failure downloading buildings. Realtime will not work properly for outdoor "
               "positioning."));
    EXPECT_TRUE(listener->completed.empty());
    // All 501 calls shared one download, and its failure did not trigger a retry on its own.
    EXPECT_EQ(requestsTo("/api/v1/projects").size(), 1u);
}

}  // namespace
