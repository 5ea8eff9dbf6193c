// Navigation along a simulated walk on virtual time: progress, outside the route, destination
// reached, indications over time, and floor transitions held back on intermediate floors.
#include <gtest/gtest.h>

#include "DebugTool/OBNConsole.h"
#include "DirectionsTestSupport.h"
#include "NavigationManager/OBNNavigationManager.h"
#include "platform/foundation/ManualExecutor.h"

using namespace directions_test;

namespace {

// Walks a simulated user along a hand-made route and checks which event the navigation manager
// reports for a location. A test calls start with its thresholds, then walkTo, which moves virtual
// time on by a second, hands over a location and runs the queued work; the recorder keeps events
// by name together with progresses and errors. Log lines go through a console sink shared by the
// whole process, which the fixture installs before a test and removes after it. The last test
// drives a floor transition directly, with times of its own.
struct Recorder : OBNNavigationDelegate {
    void didUpdateProgress(OBNNavigationManager&, const std::shared_ptr<OBNNavigationProgress>& progress,
                           const std::shared_ptr<OBNRoute>&) override {
        events.push_back("progress");
        progresses.push_back(progress);
    }
    void userOutsideRoute(OBNNavigationManager&, const std::shared_ptr<OBNRoute>&) override {
        events.push_back("outside");
    }
    void destinationReachedOnRoute(OBNNavigationManager&, const std::shared_ptr<OBNRoute>&) override {
        events.push_back("reached");
    }
    void didFailWithError(OBNNavigationManager&, const platform::Error& error) override {
        events.push_back("error");
        errors.push_back(error);
    }
    std::vector<std::string> events;
    std::vector<std::shared_ptr<OBNNavigationProgress>> progresses;
    std::vector<platform::Error> errors;
};

// Level 0 corridor from (0,0) east to (40,0), a lift straight up to level 2, then north to (40,40).
class KitNavigation : public ::testing::Test {
protected:
    void SetUp() override {
        manager->setDelegate(recorder);
        OBNConsole::setSink([this](const std::string& line) { consoleLines.push_back(line); });
    }
    // The sink holds a pointer to this fixture, so it has to go before the fixture is destroyed.
    void TearDown() override { OBNConsole::setSink(nullptr); }

    void start(std::function<void(OBNNavigationRequest&)> configure = {}) {
        OBNNodeList nodes{node(1, 10, 0, 0), node(2, 10, 40, 0), node(3, 12, 40, 0), node(4, 12, 40, 40)};
        // The qualification is needed because the member named route hides the function. The route
        // is kept in the fixture so that a test can build a second request on the same object.
        route = std::make_shared<OBNRoute>(directions_test::route(nodes, {link(1, 2), link(2, 3), link(3, 4)},
                                                                  point(0, 0, "10"), point(40, 40, "12")));
        auto request = std::make_shared<OBNNavigationRequest>(route);
        // Thresholds are set before the request is handed over, so the navigation starts with
        // them.
        if (configure) configure(*request);
        manager->requestNavigationUpdates(request);
    }

    // Locations come a second apart.
    std::string walkTo(double x, double y, const std::string& floor, double bearing = 0.0) {
        executor.advanceBy(1.0);
        // The count is taken after time has moved on, so an event set off by the clock alone is
        // not credited to this location.
        const size_t before = recorder->events.size();
        // Location timestamps are in milliseconds, hence the factor of 1000.
        manager->updateWithLocation(std::make_shared<OBNLocation>(executor.clock().secondsSince1970() * 1000.0,
                                                                  point(x, y, floor), 0.0f, static_cast<float>(bearing),
                                                                  1, 2.0f, "phone"));
        executor.runUntilIdle();
        // Names the event only if exactly one arrived; none at all or several at once both give
        // "none", so the tests also catch duplicate reports.
        return recorder->events.size() == before + 1 ? recorder->events.back() : "none";
    }

    // Valid only after a progress has been recorded, since back() on an empty vector is undefined.
    std::shared_ptr<OBNNavigationProgress> lastProgress() const { return recorder->progresses.back(); }
    // The last logged list of the steps ahead; empty when none was logged.
    std::string lastLoggedSteps() const {
        // Searches from the newest line backwards, so lists logged for earlier locations are
        // passed over.
        for (auto line = consoleLines.rbegin(); line != consoleLines.rend(); ++line) {
            if (line->rfind("route steps: (", 0) == 0) return *line;
        }
        return {};
    }

    // Declared before the manager so that it exists when the manager is made and is destroyed
    // after it.
    platform::ManualExecutor executor;
    std::shared_ptr<OBNNavigationManager> manager = OBNNavigationManager::make();
    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
    std::shared_ptr<OBNRoute> route;
    std::vector<std::string> consoleLines;
};

size_t occurrences(const std::string& text, const std::string& part) {
    size_t count = 0;
    // The search resumes one character after a match, so overlapping matches would be counted too.
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

}  // namespace

TEST(KitNavigationRequest, ThresholdsAreKeptWithinTheirLimits) {
    OBNNavigationRequest request;
    EXPECT_EQ(request.distanceToGoalThreshold, 15);
    EXPECT_EQ(request.outsideRouteThreshold, 9);
    // The distance to the goal is limited to 3 to 15: 1 is raised to 3 and 40 is lowered to 15.
    request.setDistanceToGoalThreshold(1);
    EXPECT_EQ(request.distanceToGoalThreshold, 3);
    request.setDistanceToGoalThreshold(40);
    EXPECT_EQ(request.distanceToGoalThreshold, 15);
    request.setDistanceToChangeIndicationThreshold(-4);
    EXPECT_EQ(request.distanceToChangeIndicationThreshold, 0);
    // A negative interval is ignored and the earlier 2000 stays, unlike the distance thresholds,
    // where a negative value becomes 0.
    request.setIndicationsInterval(2000);
    request.setIndicationsInterval(-1);
    EXPECT_EQ(request.indicationsInterval, 2000);
    request.setDistanceToChangeFloorThreshold(-3);
    EXPECT_EQ(request.distanceToFloorChangeThreshold, 0);
}

TEST_F(KitNavigation, RoutesNotMadeByTheDirectionsManagerAndLocationsWhileIdleAreErrors) {
    manager->requestNavigationUpdates(std::make_shared<OBNNavigationRequest>(std::make_shared<OBNRoute>()));
    // The first error has to be delivered before walkTo starts counting; otherwise two events
    // could fall into one walk and it would return "none".
    executor.runUntilIdle();
    // The refused request left no route behind, so the location itself is an error, with a
    // different message from the first.
    EXPECT_EQ(walkTo(1, 0, "10"), "error");
    executor.runUntilIdle();
    ASSERT_EQ(recorder->errors.size(), 2u);
    EXPECT_EQ(recorder->errors[0].domain, kOBNNavigationErrorDomain);
    EXPECT_EQ(recorder->errors[0].code, 2);
    EXPECT_EQ(recorder->errors[0].userInfo.at("info"),
              platform::Value("Verify the route object has been provided by OBNDirectionsManager."));
    EXPECT_EQ(recorder->errors[1].userInfo.at("info"), platform::Value("Route object must not be nil."));
    EXPECT_FALSE(manager->isRunning());
}

TEST_F(KitNavigation, AWalkAlongTheRouteReportsProgressOutsideAndArrival) {
    start();
    ASSERT_TRUE(manager->isRunning());
    EXPECT_EQ(walkTo(10, 0, "10"), "progress");
    EXPECT_EQ(lastProgress()->currentStepIndex, 0);
    // 30 m of corridor are left, the lift link counts as 6 although it spans two levels, and the
    // last corridor is 40 m: 76 in all.
    EXPECT_NEAR(lastProgress()->distanceToGoal, 30 + 6 + 40, 0.01);
    EXPECT_NEAR(lastProgress()->distanceToEndStep, 30, 0.01);
    ASSERT_TRUE(lastProgress()->currentIndication);
    EXPECT_EQ(lastProgress()->currentIndication->action, OBNIndicationActionGoAhead);
    // One segment for floor "10" and one for floor "12"; the level the lift passes gets none.
    EXPECT_EQ(lastProgress()->segments().size(), 2u);
    // The log lists the steps still ahead, the current one first.
    EXPECT_EQ(occurrences(lastLoggedSteps(), "from: "), 4u);

    EXPECT_EQ(walkTo(10, 5, "10"), "progress");
    EXPECT_NEAR(lastProgress()->distanceToClosestPointInRoute, 5, 0.01);
    // The default limit is 9 and includes its bound: 5 m off the route is still progress, exactly
    // 9 m is outside.
    EXPECT_EQ(walkTo(10, 9, "10"), "outside");
    EXPECT_EQ(walkTo(10, 0, "11"), "outside");  // a floor the route does not visit

    // On the destination's floor, 10 m beside the last corridor, the user is outside the route
    // (the zero-length final step does not pull the user onto the route).
    EXPECT_EQ(walkTo(50, 20, "12"), "outside");
    EXPECT_EQ(walkTo(40, 20, "12"), "progress");
    // What is left is the last corridor and the zero-length final step.
    EXPECT_EQ(occurrences(lastLoggedSteps(), "from: "), 2u);
    EXPECT_EQ(lastProgress()->nextIndication->action, OBNIndicationActionEnd);
    // 10 m from the goal is within the default threshold of 15, while the 20 m of the earlier
    // position was not. Arrival is reported again for the next location too, until updates are
    // removed.
    EXPECT_EQ(walkTo(40, 30, "12"), "reached");
    EXPECT_EQ(walkTo(41, 31, "12"), "reached");
    manager->removeUpdates();
    EXPECT_FALSE(manager->isRunning());
}

TEST_F(KitNavigation, AProgressKeepsTheThresholdsItStartedWithWhenANewRequestArrivesMeanwhile) {
    start();
    // A new request with a tighter outside-route limit lands while the progress is being computed.
    bool replaced = false;
    // The log line written during the calculation serves as the hook for slipping in the new
    // request. The flag is set before that request is made, so this happens once even if more
    // lines follow.
    OBNConsole::setSink([&](const std::string& line) {
        if (replaced || line.rfind("route steps: ", 0) != 0) return;
        replaced = true;
        auto tighter = std::make_shared<OBNNavigationRequest>(route);
        tighter->setOutsideRouteThreshold(3);
        manager->requestNavigationUpdates(tighter);
    });
    // The same spot, 5 m off the route, is judged twice: against the old limit of 9 it is
    // progress, against the new limit of 3 it is outside.
    EXPECT_EQ(walkTo(10, 5, "10"), "progress");
    ASSERT_TRUE(replaced);
    EXPECT_EQ(walkTo(10, 5, "10"), "outside");
}

TEST_F(KitNavigation, AFloorChangeHoldsBackIntermediateFloorsUntilTheLimitPasses) {
    start([](OBNNavigationRequest& request) { request.setTimeToIgnoreUnexpectedFloorChanges(10000); });
    // 4 m before the lift the current indication is already the floor change, and that installs
    // the transition checked below.
    EXPECT_EQ(walkTo(36, 0, "10"), "progress");
    ASSERT_EQ(lastProgress()->currentIndication->action, OBNIndicationActionChangeFloor);
    auto transition = std::dynamic_pointer_cast<OBNFloorTransition>(manager->navigationAction());
    ASSERT_TRUE(transition);
    EXPECT_EQ(transition->originFloor, "10");
    EXPECT_EQ(transition->destinationFloor, "12");

    // The lift passes level 1: the last progress is repeated, turned to the new heading.
    const auto held = lastProgress();
    EXPECT_EQ(walkTo(40, 0, "11", 1.5), "progress");
    // Compares pointers: the held progress is the same object with its bearing changed in place,
    // not a recalculated copy.
    EXPECT_EQ(lastProgress(), held);
    EXPECT_FLOAT_EQ(held->closestLocationInRoute->cartesianBearing->radians(), 1.5f);
    // With the second that walkTo adds, this location comes 10 s after the first one on level 1,
    // which is still within the limit of 10000 ms. The next one comes at 13 s and is calculated.
    executor.advanceBy(9.0);
    EXPECT_EQ(walkTo(40, 0, "11"), "progress");
    EXPECT_EQ(lastProgress(), held);
    executor.advanceBy(2.0);
    EXPECT_EQ(walkTo(40, 0, "11"), "outside");  // computed: no step on level 1

    // Reaching the destination floor ends the hold at once: a new progress is calculated and
    // normal navigation takes over.
    EXPECT_EQ(walkTo(40, 10, "12"), "progress");
    EXPECT_NE(lastProgress(), held);
    EXPECT_TRUE(std::dynamic_pointer_cast<OBNNormalNavigation>(manager->navigationAction()));
}

TEST_F(KitNavigation, AFloorChangeDownToTheGroundFloorInstallsATransition) {
    OBNNodeList nodes{node(1, 12, 0, 0), node(2, 12, 40, 0), node(3, 10, 40, 0), node(4, 10, 40, 40)};
    route = std::make_shared<OBNRoute>(
        directions_test::route(nodes, {link(1, 2), link(2, 3), link(3, 4)}, point(0, 0, "12"), point(40, 40, "10")));
    manager->requestNavigationUpdates(std::make_shared<OBNNavigationRequest>(route));
    // Level 0 has to count as a real next level and not as a missing one; otherwise the text would
    // give a number of floors instead of naming floor 0.
    EXPECT_EQ(walkTo(36, 0, "12"), "progress");
    EXPECT_EQ(lastProgress()->currentIndication->generateHumanReadableMessageWithLanguageCode("en"),
              "Go down to floor 0");
    auto transition = std::dynamic_pointer_cast<OBNFloorTransition>(manager->navigationAction());
    ASSERT_TRUE(transition);
    EXPECT_EQ(transition->destinationFloor, "10");
}

TEST_F(KitNavigation, IndicationsWaitForTheFirstDelayAndAreRenewedByInterval) {
    // The delay and the interval are in milliseconds, the rounding step in metres.
    start([](OBNNavigationRequest& request) {
        request.setTimeToFirstIndication(3000);
        request.setIndicationsInterval(5000);
        request.setRoundIndicationsStep(5);
    });
    EXPECT_EQ(walkTo(2, 0, "10"), "progress");
    EXPECT_EQ(lastProgress()->currentIndication->generateHumanReadableMessageWithLanguageCode("en"),
              "Calculating directions...");
    // The second location comes 6 s after the start, past the 3 s delay, so a real indication
    // replaces the placeholder.
    executor.advanceBy(4.0);
    EXPECT_EQ(walkTo(3, 0, "10"), "progress");
    EXPECT_FLOAT_EQ(lastProgress()->currentIndication->horizontalDistance, 40.0f);  // 37 rounded up to 5s
    // Only 3 s after that indication, the 5 s interval still holds it, so it says 40 although 28 m
    // are left.
    executor.advanceBy(2.0);
    EXPECT_EQ(walkTo(12, 0, "10"), "progress");
    EXPECT_FLOAT_EQ(lastProgress()->currentIndication->horizontalDistance, 40.0f);  // kept within the interval
    // Now 8 s have passed since the indication was made, so it is renewed: 28 m rounded up to a
    // multiple of 5 gives 30.
    executor.advanceBy(4.0);
    EXPECT_EQ(walkTo(12, 0, "10"), "progress");
    EXPECT_FLOAT_EQ(lastProgress()->currentIndication->horizontalDistance, 30.0f);
}

TEST(KitFloorTransition, StaysOnIntermediateFloorsAreHeldBackUpToTheLimit) {
    auto at = [](const std::string& floor) {
        return OBNLocation(0.0, point(0, 0, floor), 0.0f, 0.0f, 1, 1.0f, "phone");
    };
    // Even with a limit of 0 the first location on an unexpected floor is held back, because no
    // time has passed on it yet; 1 ms later the limit is exceeded.
    OBNFloorTransition immediate("1", "2", 0);
    immediate.updateLocation(at("3"), 1000.0);
    EXPECT_FALSE(immediate.shouldUpdateNavigation());
    immediate.updateLocation(at("3"), 1001.0);
    EXPECT_TRUE(immediate.shouldUpdateNavigation());

    // Moving to another floor restarts the timing. The stays begin at 1000, 8000 and 15000 ms, so
    // none exceeds 10 s although 14 s have passed in all.
    OBNFloorTransition alternating("1", "2", 10000);
    alternating.updateLocation(at("3"), 1000.0);
    alternating.updateLocation(at("4"), 8000.0);
    alternating.updateLocation(at("3"), 15000.0);
    EXPECT_FALSE(alternating.shouldUpdateNavigation());
    // Back on the origin floor the navigation is updated at once, without waiting for the limit.
    alternating.updateLocation(at("1"), 15001.0);
    EXPECT_TRUE(alternating.shouldUpdateNavigation());
}
