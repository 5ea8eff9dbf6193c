#pragma once
// The notifications the module posts on the default centre, with their payloads. A payload travels
// as the notification's object (valid while observers run) and again in its user info, where
// observers read it with from().
#include <optional>
#include <string>

#include "platform/foundation/NotificationCenter.h"

namespace palvexa {

// An airport's data became ready (added) or was removed from the store (delete).
struct AirportsDBCache {
    enum class Kind { added, delete_ };
    static constexpr const char* changed = "AirportCacheChanged";

    Kind kind;
    std::string icao;

    void post() const;
    static std::optional<AirportsDBCache> from(const platform::Notification& notification);
    bool operator==(const AirportsDBCache&) const = default;
};

// The pull-up flight ticket opened or closed.
enum class FlightTicketState { open, close };

struct FlightTicketStateNotification {
    static constexpr const char* changed = "FlightTicketStateChanged";
    static void post(FlightTicketState state);
    static std::optional<FlightTicketState> from(const platform::Notification& notification);
};

struct IndoorModuleNotifications {
    static constexpr const char* FlightUpdateInfoNotification = "flightUpdateInfoNotification";
    static constexpr const char* SearchSelectPoiNotification = "searchSelectPoi";
};

}  // namespace palvexa
