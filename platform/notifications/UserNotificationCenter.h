#pragma once
// The app's local notifications: pending requests fire on the process clock (virtual time under a
// ManualExecutor) or when the location stand-in reports entry into their region, and then count as
// delivered. Tests play the user with respond().
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Error.h"
#include "platform/notifications/NotificationRequest.h"

namespace platform {

class LocationManager;
class UserNotificationCenter;

// Told on the main queue.
class UserNotificationCenterDelegate {
public:
    virtual ~UserNotificationCenterDelegate() = default;
    // A notification fired while the app runs.
    virtual void willPresent(UserNotificationCenter& center, const DeliveredNotification& notification) {}
    // The user acted on a delivered notification.
    virtual void didReceive(UserNotificationCenter& center, const NotificationResponse& response) {}
};

// Errors of the notification domain.
inline constexpr const char* kNotificationErrorDomain = "platform.notifications";
namespace NotificationErrorCode {
inline constexpr std::int64_t notificationsNotAllowed = 1;
inline constexpr std::int64_t invalidTrigger = 105;
}  // namespace NotificationErrorCode

class UserNotificationCenter {
public:
    static UserNotificationCenter& current();

    // Held weakly.
    void setDelegate(std::weak_ptr<UserNotificationCenterDelegate> delegate);

    // Schedules the request, replacing a pending one of the same identifier. The completion runs on
    // the centre's own queue, with an error when the request was refused: a time interval not above
    // zero (or under 60 s when repeating), or a location trigger without location permission.
    void add(NotificationRequest request, std::function<void(std::optional<Error>)> completion = {});

    std::vector<NotificationRequest> pendingNotificationRequests() const;
    std::vector<DeliveredNotification> deliveredNotifications() const;
    void removePendingNotificationRequests(const std::vector<std::string>& identifiers);
    void removeDeliveredNotifications(const std::vector<std::string>& identifiers);
    void removeAllPendingNotificationRequests();
    void removeAllDeliveredNotifications();

    // The user acts on the delivered notification with that identifier; the delegate hears it on
    // the main queue. False when no such notification was delivered.
    bool respond(const std::string& identifier,
                 const std::string& actionIdentifier = kNotificationDefaultActionIdentifier);

    // Back to a fresh install: nothing pending or delivered, no delegate.
    void reset();

private:
    UserNotificationCenter() = default;
    class RegionWatcher;

    struct Pending {
        NotificationRequest request;
        std::uint64_t serial = 0;  // tells a re-added request from the one a timer was set for
    };

    void scheduleTimer(const std::string& identifier, std::uint64_t serial, double seconds);
    void fire(const std::string& identifier, std::uint64_t serial);
    void regionEntered(const CircularRegion& region);
    void stopWatching(const NotificationRequest& request);
    std::shared_ptr<RegionWatcher> watcher();

    mutable std::mutex mutex_;
    std::weak_ptr<UserNotificationCenterDelegate> delegate_;
    std::vector<Pending> pending_;
    std::vector<DeliveredNotification> delivered_;
    std::uint64_t nextSerial_ = 1;
    std::shared_ptr<RegionWatcher> watcher_;
};

}  // namespace platform
