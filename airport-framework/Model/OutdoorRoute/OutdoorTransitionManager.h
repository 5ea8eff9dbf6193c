#pragma once
// The outdoor transition: where a user who left for the airport with a maps app is going, kept in
// user defaults (one at a time), with the two location notifications that announce the airport
// area and the terminal entrance.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Model/RouteModel/OutdoorRouteCalculator.h"
#include "platform/foundation/Localization.h"
#include "platform/notifications/NotificationRequest.h"

namespace palvexa {

// Why a hand-over cannot start.
enum class OutdoorTransitionError : int { WrongAirport = 0, PoisCantBeReach = 1 };

// The airport's centre and the radius around it that counts as its area.
struct AirportArea {
    platform::LocationCoordinate2D center;
    double radius = 0.0;  // metres
};

struct OutdoorTransitionManager {
    enum class State : int {
        started = 0,
        registered = 1,
        notificationGPSTrigged = 2,
        notificationGenericBeaconsTrigged = 3,
        notificationBeaconTrigged = 4,
    };

    static constexpr const char* savedKey = "currentOutdoorTransitionManager";
    // Suffixes of the notification and region identifiers: airport area, terminal entrance, beacons.
    static constexpr const char* airportAreaSuffix = "GPS-GA";
    static constexpr const char* entranceSuffix = "GPS-TP";
    static constexpr const char* beaconsSuffix = "GAB";
    static constexpr double entranceRadius = 150.0;  // metres

    std::string identifier;
    State state = State::started;
    std::vector<std::string> poiDestinationID;
    std::string icao;
    double estimatedTime = 0.0;  // seconds since 2001-01-01 00:00:00 UTC
    double lon = 0.0;
    double lat = 0.0;
    std::int64_t level = 0;
    std::string genericUUID;
    std::optional<std::string> uuid;
    std::optional<std::string> major;
    std::optional<std::string> minor;

    // A new transition, `started`, whose identifier is the current time and the last destination.
    OutdoorTransitionManager(std::vector<std::string> poiDestinationID, std::string icao, double estimatedTime,
                             double lon, double lat, std::int64_t level, std::string genericUUID,
                             std::optional<std::string> uuid = {}, std::optional<std::string> major = {},
                             std::optional<std::string> minor = {});

    // Replaces the saved transition; false when the record cannot be encoded (a text that is not
    // UTF-8) or its write did not reach the defaults file; the saved transition is then unchanged.
    [[nodiscard]] bool save() const;
    // The saved transition; nothing when none is saved or it does not decode.
    static std::optional<OutdoorTransitionManager> currentSaved();
    // Ends the transition: its own notifications, pending and delivered, and the saved record.
    void delete_() const;

    // Schedules the airport-area notification (when the area is known) and the entrance one,
    // around `forcedPoint` instead when one is set.
    void registerNotifications(const TransitionPoint& pos, const std::optional<AirportArea>& airportArea,
                               const std::optional<platform::LocationCoordinate2D>& forcedPoint = {}) const;

    // identifier + "_" + suffix.
    std::string notificationIdentifier(const std::string& suffix) const;
    // Whether the notification or region identifier is one of this transition's.
    bool owns(const std::string& notificationIdentifier) const;
    // The saved transition, when the tapped notification is one of its own.
    static std::optional<OutdoorTransitionManager> transitionAnswering(const platform::NotificationResponse& response);

    // The notification texts, keyed by their English text.
    static constexpr const char* titleText = platform::textKey("You are at the Airport");
    static constexpr const char* airportAreaText =
        platform::textKey("Get closer to the terminal to be able to continue the indoor route.");
    static constexpr const char* entranceText = platform::textKey("Continue with indoor navigation");
    // The content of this transition's notification with that identifier and body.
    platform::NotificationContent notificationContent(const std::string& notificationIdentifier,
                                                      const std::string& englishBody, bool sound) const;

private:
    OutdoorTransitionManager() = default;
};

// Seconds since 2001-01-01 00:00:00 UTC, the platform's reference date.
double secondsSinceReferenceDate();

}  // namespace palvexa
