#pragma once
// The map's modes, and the two states the map announces to its buttons and banner: how it follows
// the user ("focusStateChanged", the follow-me button's `FocusState`) and what the positioning
// banner shows ("showActivityStateChanged", the banner's `ShowActivityState`).
#include <optional>

#include "ViewControllers/Views/FocusState.h"
#include "ViewControllers/Views/ShowActivityState.h"
#include "platform/foundation/NotificationCenter.h"

namespace palvexa {

enum class MapMode { explore, preRoute, route };

namespace FocusStates {
inline constexpr const char* FocusStateChanged = FocusStateNotification::FocusStateChanged;
inline void post(FocusState state) { FocusStateNotification::post(state); }
// The state a "focusStateChanged" notification carries; none for any other notification.
inline std::optional<FocusState> of(const platform::Notification& notification) {
    return FocusStateNotification::from(notification);
}
}  // namespace FocusStates

}  // namespace palvexa
