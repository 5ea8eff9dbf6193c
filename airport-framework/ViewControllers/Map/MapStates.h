#pragma once
// The map's modes and the two states the map announces to its buttons and banner: how it follows
// the user ("focusStateChanged") and what the positioning banner shows ("showActivityStateChanged").
// Each state travels as the notification's object, a pointer valid while the notification is
// delivered (delivery is synchronous).
#include <optional>

#include "platform/foundation/NotificationCenter.h"

namespace palvexa {

enum class MapMode { explore, preRoute, route };

enum class FocusState { off, location, onFocus, onCourse, airportWithoutLocation };

namespace FocusStates {
inline constexpr const char* FocusStateChanged = "focusStateChanged";
void post(FocusState state);
// The state a "focusStateChanged" notification carries; none for any other notification.
std::optional<FocusState> of(const platform::Notification& notification);
}  // namespace FocusStates

struct ShowActivityState {
    static constexpr const char* ShowActivityStateChanged = "showActivityStateChanged";

    enum class Position { inSide, unknown, localizing, localizingInSideAirport, notInAirport };
    Position position = Position::unknown;
    std::optional<bool> highQuality;  // only for `inSide`

    static ShowActivityState positioState(Position position, std::optional<bool> highQuality = std::nullopt) {
        return {position, highQuality};
    }
    void post() const;
    static std::optional<ShowActivityState> of(const platform::Notification& notification);
    bool operator==(const ShowActivityState&) const = default;
};

}  // namespace palvexa
