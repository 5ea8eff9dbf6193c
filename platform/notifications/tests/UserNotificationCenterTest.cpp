/*
 * Runs the notification centre on a manual executor and simulated location hardware, so time and
 * position change only when a test says so. A recording delegate turns each callback into a line
 * of text, and the tests compare those lines, in order, with what should have fired. Completions
 * and callbacks are queued, so a test must advance or drain the executor before it checks them.
 */
#include <gtest/gtest.h>

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/ManualExecutor.h"
#include "platform/notifications/UserNotificationCenter.h"
#include "platform/sensors/LocationHardware.h"
#include "platform/testing/HardwareSandbox.h"

namespace platform {
namespace {

// Writes "present <identifier>" for a notification shown and "response <identifier> <action>" for
// one acted on.
class RecordingDelegate : public UserNotificationCenterDelegate {
public:
    std::vector<std::string> calls;
    bool allOnMain = true;

    void willPresent(UserNotificationCenter&, const DeliveredNotification& notification) override {
        note("present " + notification.request.identifier);
    }
    void didReceive(UserNotificationCenter&, const NotificationResponse& response) override {
        note("response " + response.notification.request.identifier + " " + response.actionIdentifier);
    }

private:
    void note(std::string text) {
        // Once false it stays false, so a single callback off the main queue is enough to fail the
        // check.
        allOnMain = allOnMain && DispatchQueue::main().isCurrent();
        calls.push_back(std::move(text));
    }
};

NotificationRequest afterSeconds(std::string identifier, double seconds, bool repeats = false) {
    return {std::move(identifier), {"Title", "Body", false, {}}, TimeIntervalTrigger{seconds, repeats}};
}

Location at(double latitude, double longitude) {
    Location location;
    location.coordinate = {latitude, longitude};
    location.horizontalAccuracy = 5.0;
    return location;
}

class UserNotificationCenterTest : public ::testing::Test {
protected:
    ManualExecutor executor;
    testing::HardwareSandbox sandbox;
    UserNotificationCenter& center = UserNotificationCenter::current();
    LocationHardware& hardware = LocationHardware::shared();
    // The centre holds its delegate weakly; this pointer keeps it alive for the length of the
    // test.
    std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();

    void SetUp() override { center.setDelegate(delegate); }

    std::vector<std::string> pendingIds() const {
        std::vector<std::string> ids;
        for (const auto& request : center.pendingNotificationRequests()) ids.push_back(request.identifier);
        return ids;
    }
};

TEST_F(UserNotificationCenterTest, TimeTriggersFireOnVirtualTimeUnlessRemovedOrReplaced) {
    center.add(afterSeconds("two", 2));
    center.add(afterSeconds("removed", 3));
    center.add(afterSeconds("replaced", 1));
    center.add(afterSeconds("replaced", 5));  // the new request's time counts, not the old one's
    center.removePendingNotificationRequests({"removed"});

    // At 1.9 s the first timer of "replaced", due at 1 s, has already run and found its serial
    // gone. The next 0.1 s reaches "two" at 2 s, and the last 10 s pass both the removed request's
    // 3 s and the replacement's 5 s.
    executor.advanceBy(1.9);
    EXPECT_TRUE(delegate->calls.empty());
    executor.advanceBy(0.1);
    EXPECT_EQ(delegate->calls, (std::vector<std::string>{"present two"}));
    executor.advanceBy(10);
    EXPECT_EQ(delegate->calls, (std::vector<std::string>{"present two", "present replaced"}));
    EXPECT_TRUE(center.pendingNotificationRequests().empty());
    EXPECT_EQ(center.deliveredNotifications().size(), 2u);
    EXPECT_TRUE(delegate->allOnMain);

    center.removeDeliveredNotifications({"two"});
    ASSERT_EQ(center.deliveredNotifications().size(), 1u);
    EXPECT_EQ(center.deliveredNotifications().front().request.identifier, "replaced");
}

TEST_F(UserNotificationCenterTest, RefusedTriggersReportAnErrorOnTheCentresQueueAndStayOut) {
    std::vector<std::int64_t> codes;
    // Records 0 for an accepted request. Since it writes to a local by reference, the completions
    // have to run before the test returns, which the drain below sees to.
    const auto note = [&](std::optional<Error> error) { codes.push_back(error ? error->code : 0); };
    center.add(afterSeconds("ok", 1), note);
    center.add(afterSeconds("zero", 0), note);
    center.add(afterSeconds("often", 30, true), note);
    center.add({"region", {}, LocationTrigger{{{40.0, -3.0}, 100, "r"}, false}}, note);  // no permission
    executor.runUntilIdle();
    EXPECT_EQ(codes, (std::vector<std::int64_t>{0, NotificationErrorCode::invalidTrigger,
                                                NotificationErrorCode::invalidTrigger,
                                                NotificationErrorCode::notificationsNotAllowed}));
    // Also shows that draining the executor does not move the clock on to the 1 s at which "ok"
    // would fire.
    EXPECT_EQ(pendingIds(), std::vector<std::string>{"ok"});
}

TEST_F(UserNotificationCenterTest, LocationTriggersFireOnEntryOnceAndRemovalStopsThem) {
    // Must come before the adds, which check the permission at once and would refuse both
    // requests.
    hardware.setAuthorization(AuthorizationStatus::authorizedWhenInUse);
    center.add({"area",
                {"At the airport", "", true, {{"ID", Value("area")}}},
                LocationTrigger{{{40.0, -3.0}, 500, "ignored"}, false}});
    // Covers the same circle as "area", so if its removal failed, a second "present" line would
    // show up.
    center.add({"gone", {}, LocationTrigger{{{40.0, -3.0}, 500, "x"}, false}});
    center.removePendingNotificationRequests({"gone"});
    executor.runUntilIdle();

    hardware.updateLocations({at(40.1, -3.0)});  // 11 km away
    executor.runUntilIdle();
    EXPECT_TRUE(delegate->calls.empty());
    // 0.002 degrees of latitude is about 222 m, inside the 500 m radius. That delivery takes
    // "area" off the pending list, so the later updates find no request to fire.
    hardware.updateLocations({at(40.002, -3.0)});  // 220 m from the centre
    hardware.updateLocations({at(40.1, -3.0)});
    hardware.updateLocations({at(40.0, -3.0)});  // entered again: already delivered
    executor.runUntilIdle();
    EXPECT_EQ(delegate->calls, std::vector<std::string>{"present area"});
    ASSERT_EQ(center.deliveredNotifications().size(), 1u);
    EXPECT_EQ(*center.deliveredNotifications().front().request.content.userInfo.at("ID").asString(), "area");
}

TEST_F(UserNotificationCenterTest, RespondingReachesTheDelegateOnlyForDeliveredNotifications) {
    center.add(afterSeconds("shown", 1));
    center.add(afterSeconds("later", 100));
    executor.advanceBy(1);
    EXPECT_TRUE(center.respond("shown"));
    // Still pending, due at 100 s, and so not yet something the user could act on.
    EXPECT_FALSE(center.respond("later"));
    EXPECT_FALSE(center.respond("unknown"));
    executor.runUntilIdle();
    // The last word is the action identifier that respond() uses when none is given.
    EXPECT_EQ(delegate->calls, (std::vector<std::string>{"present shown", "response shown default"}));
}

TEST_F(UserNotificationCenterTest, RepeatingTimeTriggersKeepFiringUntilRemoved) {
    center.add(afterSeconds("tick", 60, true));
    // 60 s is the shortest repeat accepted. Each firing sets the next timer, so 180 s give
    // deliveries at 60, 120 and 180.
    executor.advanceBy(180);
    center.removeAllPendingNotificationRequests();
    // The timer set at 180 s still runs at 240 s, but finds nothing pending and sets no further
    // one.
    executor.advanceBy(600);
    EXPECT_EQ(delegate->calls, (std::vector<std::string>(3, "present tick")));
    EXPECT_EQ(center.deliveredNotifications().size(), 1u);  // one entry per identifier
}

}  // namespace
}  // namespace platform
