#pragma once
// What a local notification says and when it fires.
#include <optional>
#include <string>
#include <variant>

#include "platform/foundation/Value.h"
#include "platform/sensors/LocationTypes.h"

namespace platform {

struct NotificationContent {
    std::string title;
    std::string body;
    bool playsDefaultSound = false;
    Value::Dictionary userInfo;
};

// Fires `timeInterval` seconds after the request is added (and every as many, when repeating).
struct TimeIntervalTrigger {
    double timeInterval = 0.0;
    bool repeats = false;
};

// Fires when the device enters (or leaves, as the region asks) the region.
struct LocationTrigger {
    CircularRegion region;
    bool repeats = false;
};

using NotificationTrigger = std::variant<TimeIntervalTrigger, LocationTrigger>;

// A request without a trigger fires at once. Requests are the same request when their identifiers are.
struct NotificationRequest {
    std::string identifier;
    NotificationContent content;
    std::optional<NotificationTrigger> trigger;
};

// A request that fired, and when (seconds since 1970).
struct DeliveredNotification {
    NotificationRequest request;
    double date = 0.0;
};

// What the user did with a delivered notification.
inline constexpr const char* kNotificationDefaultActionIdentifier = "default";
inline constexpr const char* kNotificationDismissActionIdentifier = "dismiss";

struct NotificationResponse {
    DeliveredNotification notification;
    std::string actionIdentifier = kNotificationDefaultActionIdentifier;
};

}  // namespace platform
