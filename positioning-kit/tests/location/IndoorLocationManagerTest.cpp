// The older indoor location manager over a location manager with scripted positioning, on
// virtual time; and its route utilities.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "DebugTool/OBNConsole.h"
#include "KitSandbox.h"
#include "Location/OBNIndoorLocationManager.h"
#include "ScriptedPositioning.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/ManualExecutor.h"
#include "platform/sensors/BluetoothHardware.h"
#include "platform/sensors/LocationHardware.h"

namespace {

// Keeps the reported states in order, so a test can compare the whole sequence and notice a
// missing or additional report.
class StateRecorder : public OBNIndoorLocationManagerDelegate {
public:
    void indoorLocationManagerDidChangeState(OBNIndoorLocationManager&, std::int32_t state) override {
        states.push_back(state);
    }
    std::vector<std::int32_t> states;
};

// What one callback brought. With an error the location can be null, so look at the error before
// using the location.
struct Delivery {
    std::shared_ptr<OBNIndoorLocation> location;
    std::optional<platform::Error> error;
};

class IndoorLocationManagerTest : public ::testing::Test {
protected:
    IndoorLocationManagerTest() {
        OBNConsole::setSink([](const std::string&) {});
        platform::LocationHardware::shared().setAuthorization(platform::AuthorizationStatus::authorizedAlways);
        // Set before the manager is made, so that a test can show that the indoor manager takes
        // this delegate's place on the facade.
        facade->setDelegate(earlierDelegate);
        manager = OBNIndoorLocationManager::make(facade);
        manager->delegate = states;
    }
    ~IndoorLocationManagerTest() override {
        // Stop and drain while the members still exist: the callback given to
        // startReportingIndoorLocation captures this fixture and appends to its deliveries. The
        // console sink is reset last, which keeps output from the draining quiet.
        stop();
        executor.runUntilIdle();
        OBNConsole::setSink(nullptr);
    }

    // Returns whether the request was accepted, after the work it posted has run. Without a queue
    // the choice is left to the manager.
    bool start(const std::string& building, std::optional<platform::DispatchQueue> queue = std::nullopt) {
        OBNBuilding place;
        place.identifier = building;
        bool started = false;
        // The location manager underneath is main queue only.
        platform::DispatchQueue::main().sync([&] {
            started = manager->startReportingIndoorLocation(place, queue, {},
                                                            [this](const std::shared_ptr<OBNIndoorLocation>& location,
                                                                   const std::optional<platform::Error>& error) {
                                                                deliveries.push_back({location, error});
                                                            });
        });
        executor.runUntilIdle();
        return started;
    }
    // Does not drain the queues, so a check straight after it sees what stopping did
    // synchronously. Stopping when nothing runs returns false, which lets the destructor call it
    // regardless.
    bool stop() {
        bool stopped = false;
        platform::DispatchQueue::main().sync([&] { stopped = manager->stopReportingIndoorLocation(); });
        return stopped;
    }

    // Declared first, so it is constructed before the managers and destroyed after them; they may
    // post work to it throughout their lives.
    platform::ManualExecutor executor;
    KitSandbox sandbox;
    std::shared_ptr<ScriptedManagers> managers = std::make_shared<ScriptedManagers>();
    std::shared_ptr<OBNLocationManager> facade = OBNLocationManager::make(
        {managers, std::make_shared<ScriptedDetector>(), OBNRealtimeUploadManager::make(nullptr)});
    std::shared_ptr<RecordingDelegate> earlierDelegate = std::make_shared<RecordingDelegate>();
    std::shared_ptr<StateRecorder> states = std::make_shared<StateRecorder>();
    std::shared_ptr<OBNIndoorLocationManager> manager;
    std::vector<Delivery> deliveries;
};

TEST_F(IndoorLocationManagerTest, DeliversOlderLocationsOnTheCallersQueue) {
    EXPECT_FALSE(start("lobby")) << "a building that is no number is refused";
    // The refusal comes before positioning is touched at all.
    EXPECT_EQ(managers->indoor->starts, 0);

    auto other = platform::DispatchQueue::serial("host.positions");
    ASSERT_TRUE(start("101", other));
    ASSERT_TRUE(start("101", platform::DispatchQueue::main())) << "an equal request while running is accepted";

    auto point = std::make_shared<OBNPoint>(OBNCoordinate2D{40.0, -3.0}, "101", "2",
                                            OBNCartesianCoordinate::coordinateWithX(3.5, 4.25));
    auto location = std::make_shared<OBNLocation>(1234.9, point, 0.0f, 0.75f, 1, 2.5f, "inphone");
    // Calls the listener the way positioning would, so the location passes through the facade and
    // the indoor manager before it reaches the callback.
    managers->listener->onLocationChanged(location);
    executor.runUntilIdle();

    EXPECT_TRUE(manager->callbackQueue == other) << "the main queue does not replace another queue";
    // Two accepted starts still lead to a single delivery for one location.
    ASSERT_EQ(deliveries.size(), 1u);
    const auto& older = *deliveries[0].location;
    // The older type holds whole milliseconds, and the fraction is cut off instead of rounded:
    // 1234.9 becomes 1234.
    EXPECT_EQ(older.time.longLongValue(), 1234);
    EXPECT_FLOAT_EQ(older.x.floatValue(), 3.5f);
    EXPECT_FLOAT_EQ(older.y.floatValue(), 4.25f);
    EXPECT_FLOAT_EQ(older.yaw.floatValue(), 0.75f);
    // The floor was the text "2" in the point and is a number in the older type.
    EXPECT_EQ(older.floor.intValue(), 2);
    EXPECT_EQ(older.validTransition.intValue(), 1);
    EXPECT_FLOAT_EQ(older.radius.floatValue(), 2.5f);
    EXPECT_EQ(earlierDelegate->events, std::vector<std::string>{}) << "the facade's earlier delegate is replaced";

    managers->listener->onStatusChanged(OBNLocationStateStarted);
    EXPECT_EQ(manager->state(), 1);
    EXPECT_TRUE(stop());
    EXPECT_EQ(manager->state(), 0);
    // The second stop finds nothing running and says so.
    EXPECT_FALSE(stop());
}

TEST_F(IndoorLocationManagerTest, StatesReduceToStartedOrNot) {
    ASSERT_TRUE(start("101"));
    // Calls the delegate method directly, which feeds in raw states without scripting the
    // positioning underneath.
    for (std::int32_t state : {1, 3, 4, 2}) manager->locationManagerDidUpdateState(*facade, state);
    executor.runUntilIdle();
    // Four raw states give three reports of 0 or 1, and the run as a whole brings a single
    // delivery, which carries error 5001 and no location.
    EXPECT_EQ(states->states, (std::vector<std::int32_t>{0, 1, 0}));
    EXPECT_EQ(manager->state(), 0) << "not being in the building leaves the state";
    ASSERT_EQ(deliveries.size(), 1u);
    EXPECT_EQ(deliveries[0].location, nullptr);
    ASSERT_TRUE(deliveries[0].error);
    EXPECT_EQ(deliveries[0].error->code, 5001);
}

// The direction from a to b matters: the same segment reversed gives other results when locations
// are moved onto it.
std::shared_ptr<OBNIndoorRouteStep> step(double ax, double ay, double bx, double by) {
    return std::make_shared<OBNIndoorRouteStep>(std::make_shared<OBNIndoorPoint>(ax, ay, 1),
                                                std::make_shared<OBNIndoorPoint>(bx, by, 1), 1);
}

TEST_F(IndoorLocationManagerTest, LocationsMoveOntoTheClosestStepWhenPlausible) {
    // Where a move is not plausible, the expected point equals the given one.
    struct Case {
        const char* what;
        std::shared_ptr<OBNIndoorRouteStep> segment;
        double x, y, expectedX, expectedY;
    };
    // In the first row the offset of 14.142136 on both axes is 20 m from the line, and the foot
    // (50, 50) still counts. Beyond the end, (12, 1) is about 2.2 m from (10, 0) and moves there,
    // while (20, 1) is about 10 m away and stays. Towards smaller x, 3 m beside is accepted and 8
    // m is not, though 8 m passes in the other direction.
    const Case cases[] = {
        {"20 m beside, foot within", step(0, 0, 100, 100), 50 - 14.142136, 50 + 14.142136, 50, 50},
        {"foot beyond the end, end close", step(0, 0, 10, 0), 12, 1, 10, 0},
        {"foot beyond the end, end far", step(0, 0, 10, 0), 20, 1, 20, 1},
        {"towards larger x, far beside", step(0, 0, 10, 0), 5, 8, 5, 0},
        {"towards smaller x, far beside", step(10, 0, 0, 0), 5, 8, 5, 8},
        {"towards smaller x, close beside", step(10, 0, 0, 0), 5, 3, 5, 0},
    };
    for (const Case& c : cases) {
        auto route = std::make_shared<OBNIndoorRoute>();
        // A distant step stands first, so a row that moves its location passes only if the closest
        // step is chosen and not simply the first.
        route->steps = {step(500, 500, 600, 500), c.segment};
        ASSERT_TRUE(manager->adjustLocationToRoute(route));
        auto location = std::make_shared<OBNIndoorLocation>(0, c.x, c.y, 0.0f, 1, 1, 1.0f, 1);
        // The same object comes back, changed in place. That is why each row makes a new location.
        EXPECT_EQ(manager->adjustLocation(location), location);
        EXPECT_NEAR(location->x.doubleValue(), c.expectedX, 1e-3) << c.what;
        EXPECT_NEAR(location->y.doubleValue(), c.expectedY, 1e-3) << c.what;
    }
    // An empty route is refused, and the route of the last row stays in force.
    EXPECT_FALSE(manager->adjustLocationToRoute(std::make_shared<OBNIndoorRoute>()));
    EXPECT_TRUE(manager->isAdjustingLocation()) << "a route without steps keeps the one in use";
    manager->stopAdjustingLocation();
    auto untouched = std::make_shared<OBNIndoorLocation>(0, 7.0f, 8.0f, 0.0f, 1, 1, 1.0f, 1);
    // Once adjusting has stopped, coordinates pass through unchanged.
    manager->adjustLocation(untouched);
    EXPECT_FLOAT_EQ(untouched->x.floatValue(), 7.0f);
}

TEST_F(IndoorLocationManagerTest, InsideRouteMeansBetweenConsecutiveStepStarts) {
    OBNIndoorRoute route;
    // The starts (0, 0), (10, 10) and (20, 5) form two pairs. The point (5, 7) lies off the line
    // but between the first pair in both x and y, and a point equal to a start counts as inside.
    // The point (15, 7) lies between the second pair too, yet is not accepted because y falls from
    // 10 to 5.
    route.steps = {step(0, 0, 10, 10), step(10, 10, 20, 5), step(20, 5, 30, 5)};
    EXPECT_TRUE(manager->isLocation(OBNIndoorPoint(0, 0, 1), route));
    EXPECT_TRUE(manager->isLocation(OBNIndoorPoint(5, 7, 1), route));
    EXPECT_FALSE(manager->isLocation(OBNIndoorPoint(15, 7, 1), route)) << "that pair runs towards smaller y";
    EXPECT_FALSE(manager->isLocation(OBNIndoorPoint(40, 40, 1), route));
    OBNIndoorRoute single;
    single.steps = {step(0, 0, 10, 10)};
    // One step has one start and so no pair, which makes even its own start count as outside.
    EXPECT_FALSE(manager->isLocation(OBNIndoorPoint(0, 0, 1), single));
}

}  // namespace
