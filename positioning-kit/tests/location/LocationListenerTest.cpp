/*
 * Feeds hand-made indoor and outdoor locations, states and errors into location listeners and
 * checks which of them reach a recording delegate. A request sets the filters, and a listener
 * measures a new location against the last one it delivered, not the last one it received.
 * Listeners made by the fixture share one delegate, so counts add up when a test uses several.
 * Errors wait for the virtual executor to run, while locations and states can be checked at once.
 * The final test needs no listener and covers copying and reading the location types themselves.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Location/OBNLocationListener.h"
#include "Model/OBNIndoorLocation.h"
#include "platform/foundation/ManualExecutor.h"

namespace {

class RecordingDelegate : public OBNLocationListenerDelegate {
public:
    // The two lists grow together, so an index in one refers to the same delivery in the other.
    void notifyLocationChanged(const std::shared_ptr<OBNLocation>& location, bool environmentChanged) override {
        locations.push_back(location);
        environmentChanges.push_back(environmentChanged);
    }
    void notifyStatusChanged(std::int32_t state) override { states.push_back(state); }
    void notifyErrorOcurred(const platform::Error& error) override { errors.push_back(error); }
    // Kept apart from the ordinary locations, so a test can tell through which call a location
    // arrived.
    void notifyOutdoorLocationCompletedWithBuildingId(const std::shared_ptr<OBNLocation>& location) override {
        completed.push_back(location);
    }

    std::vector<std::shared_ptr<OBNLocation>> locations;
    std::vector<bool> environmentChanges;
    std::vector<std::int32_t> states;
    std::vector<platform::Error> errors;
    std::vector<std::shared_ptr<OBNLocation>> completed;
};

// An indoor location at (x, y) metres of building 7, floor 1.
std::shared_ptr<OBNLocation> indoorAt(double milliseconds, double x, double y = 0.0) {
    // The building and floor make this point indoor. The location has a bearing of 90 degrees and
    // a cartesian bearing of 1.5 radians, values the copy test reads back.
    auto point = std::make_shared<OBNPoint>(OBNCoordinate2D{40.0, -3.0}, "7", "1",
                                            std::make_shared<OBNCartesianCoordinate>(x, y));
    return std::make_shared<OBNLocation>(milliseconds, point, 90.0f, 1.5f, 1, 4.0f, "phone");
}

std::shared_ptr<OBNLocation> outdoorAt(double milliseconds, double latitude = 40.001) {
    // A point made from a coordinate alone, without building or floor, counts as outdoor.
    auto point = std::make_shared<OBNPoint>(OBNCoordinate2D{latitude, -3.0});
    return std::make_shared<OBNLocation>(milliseconds, point, 0.0f, 0.0f, 1, 10.0f, "phone");
}

class LocationListenerTest : public ::testing::Test {
protected:
    OBNLocationListener listenerFor(const OBNLocationRequest& request) {
        return OBNLocationListener(request, delegate);
    }
    // The timestamps of the locations that reached the delegate.
    std::vector<double> delivered() const {
        // Timestamps identify the locations, so tests give each location a distinct one and
        // compare a plain list.
        std::vector<double> stamps;
        for (const auto& location : delegate->locations) stamps.push_back(location->timestamp);
        return stamps;
    }

    platform::ManualExecutor executor;
    std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();
};

TEST_F(LocationListenerTest, IntervalFilterDropsEarlyLocationsAndThoseThatDidNotMove) {
    OBNLocationRequest request("7");
    // In milliseconds, like the timestamps. The second location comes 1500 after the first and is
    // dropped; the third comes 2500 after the first and passes, though just 1000 after the dropped
    // one. The fourth is again 2500 later but has not moved.
    request.setInterval(2000);
    OBNLocationListener listener = listenerFor(request);
    listener.onLocationChanged(indoorAt(10000, 0));
    listener.onLocationChanged(indoorAt(11500, 1));  // too soon
    listener.onLocationChanged(indoorAt(12500, 2));  // compared with the first: late enough, moved
    listener.onLocationChanged(indoorAt(15000, 2));  // late enough, but at the same place
    EXPECT_EQ(delivered(), (std::vector<double>{10000, 12500}));
    // A dropped location must not become the reference, or a steady stream of early ones could
    // hold back delivery for good.
    EXPECT_EQ(listener.lastNotifiedLocation->timestamp, 12500);
}

TEST_F(LocationListenerTest, DisplacementFilterNeedsMoreThanTheDistance) {
    OBNLocationRequest request("7");
    // Distances run from the last delivered location: 3 m from the first is too little, 6 m passes
    // and becomes the reference, and 11 - 6 = 5 m fails because the distance has to be exceeded.
    request.setSmallestDisplacement(5);
    OBNLocationListener listener = listenerFor(request);
    listener.onLocationChanged(indoorAt(1000, 0));
    listener.onLocationChanged(indoorAt(90000, 3));  // however late, only 3 m away
    listener.onLocationChanged(indoorAt(91000, 6));
    listener.onLocationChanged(indoorAt(91001, 11));  // exactly 5 m from the last delivered
    EXPECT_EQ(delivered(), (std::vector<double>{1000, 91000}));
}

TEST_F(LocationListenerTest, OutdoorLocationsWhileDisabledPassOnlyWithoutAFilter) {
    OBNLocationRequest request("7");
    request.outdoorLocationOptions->enableOutdoorPositions = false;
    OBNLocationListener unfiltered = listenerFor(request);
    unfiltered.onLocationChanged(outdoorAt(1000));
    // Without an interval or displacement in the request, the outdoor location gets through
    // although outdoor positions are disabled.
    EXPECT_EQ(delegate->locations.size(), 1u);

    request.setSmallestDisplacement(1);
    // A new listener has no reference yet, so the indoor location passes as its first. The outdoor
    // one before it is dropped for being outdoor, not for its distance.
    OBNLocationListener filtered = listenerFor(request);
    filtered.onLocationChanged(outdoorAt(2000));
    filtered.onLocationChanged(indoorAt(3000, 0));
    EXPECT_EQ(delivered(), (std::vector<double>{1000, 3000}));

    // Dead reckoning switches the filter off whatever the interval asked.
    OBNLocationRequest reckoning("7");
    reckoning.setUseDeadReckoning(true);
    OBNLocationListener everything = listenerFor(reckoning);
    // Set by hand after construction, to ask for a 100 m displacement that both locations below
    // would fail. They share a place and are 1 ms apart, yet both arrive, which makes four with
    // the two from before.
    everything.smallestDisplacementValueIsDefault = false;
    everything.smallestDisplacementToUpdate = 100;
    everything.onLocationChanged(indoorAt(4000, 0));
    everything.onLocationChanged(indoorAt(4001, 0));
    EXPECT_EQ(delegate->locations.size(), 4u);
}

TEST_F(LocationListenerTest, TellsWhenALocationCrossesBetweenIndoorAndOutdoor) {
    OBNLocationListener listener = listenerFor(OBNLocationRequest("7"));
    listener.onLocationChanged(outdoorAt(1000));
    listener.onLocationChanged(outdoorAt(2000));
    listener.onLocationChanged(indoorAt(3000, 0));
    listener.onLocationChanged(indoorAt(4000, 1));
    listener.onLocationChanged(outdoorAt(5000));
    // The first location has nothing to be compared with and reports no change. After that the
    // flag is true at the step from outdoor to indoor at 3000 and back at 5000.
    EXPECT_EQ(delegate->environmentChanges, (std::vector<bool>{false, false, true, false, true}));
}

TEST_F(LocationListenerTest, StatesGoAtOnceAndErrorsThroughTheRequestQueue) {
    OBNLocationRequest request("7");
    request.operationQueue = platform::DispatchQueue::serial("delivery");
    OBNLocationListener listener = listenerFor(request);
    listener.onStatusChanged(3);
    EXPECT_EQ(delegate->states, (std::vector<std::int32_t>{3}));
    listener.onError(platform::Error("OBNLocationDomain", 6));
    // The error has been handed to the request's queue but has not run there yet; it arrives once
    // the executor drains.
    EXPECT_TRUE(delegate->errors.empty());
    executor.runUntilIdle();
    ASSERT_EQ(delegate->errors.size(), 1u);
    EXPECT_EQ(delegate->errors[0].code, 6);

    auto location = outdoorAt(1000);
    // Goes straight to its own delegate call, without the queue and without being reported as a
    // changed location.
    listener.onOutdoorLocationCompletedWithBuildingId(location);
    ASSERT_EQ(delegate->completed.size(), 1u);
    EXPECT_EQ(delegate->completed[0], location);
    EXPECT_TRUE(delegate->locations.empty());

    // Without a delegate nothing is delivered and nothing becomes the reference.
    OBNLocationListener alone;
    alone.onLocationChanged(outdoorAt(1000));
    alone.onError(platform::Error("OBNLocationDomain", 6));
    executor.runUntilIdle();
    // The reference is set on delivery, so a listener with no delegate keeps none.
    EXPECT_FALSE(alone.lastNotifiedLocation);
}

TEST(Location, CopySharesThePositionAndRebuildsTheAngles) {
    auto source = indoorAt(1234.5, 2, 3);
    source->deviceId = "device";
    auto copy = source->copy();
    // The position is the same object in both, so a change made through one shows in the other.
    // The bearings are new objects with equal values.
    EXPECT_EQ(copy->position, source->position);
    EXPECT_NE(copy->bearing, source->bearing);
    EXPECT_FLOAT_EQ(copy->bearing->degrees(), 90.0f);
    EXPECT_FLOAT_EQ(copy->cartesianBearing->radians(), 1.5f);
    EXPECT_EQ(copy->deviceId, "device");
    EXPECT_EQ(copy->bearingQuality, 1);
    EXPECT_EQ(copy->provider, "phone");
    // Of these values just 1 means that there is a bearing; 2 does not, so the quality cannot be
    // treated as a simple non-zero flag.
    for (auto [quality, has] : {std::pair{0, false}, {1, true}, {2, false}}) {
        source->bearingQuality = quality;
        EXPECT_EQ(source->hasBearing(), has) << quality;
    }
    // Checks the beginning alone, with the timestamp written to six decimals.
    EXPECT_EQ(source->description().rfind("timestamp: 1234.500000, position: ", 0), 0u);

    OBNIndoorLocation older(99, 1.5f, 2.5f, 0.3f, 2, 1, 4.0f, 0);
    // The point takes over x, y and the floor, here 2, as its level identifier.
    OBNIndoorPoint point = older.indoorPoint();
    EXPECT_FLOAT_EQ(point.x.floatValue(), 1.5f);
    EXPECT_FLOAT_EQ(point.y.floatValue(), 2.5f);
    EXPECT_EQ(point.level_identifier.intValue(), 2);
    EXPECT_EQ(older.time.longLongValue(), 99);
}

}  // namespace
