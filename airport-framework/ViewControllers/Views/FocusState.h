#pragma once
// How the map's camera tracks the user, shared by the follow-me button and the map controller
// through "focusStateChanged". The state travels as the notification's object (valid while
// observers run) and again in its user info under "state", where observers read it with from().
#include <optional>

#include "platform/foundation/NotificationCenter.h"

namespace palvexa {

enum class FocusState {
    off,                     // no position to track
    location,                // position known, camera free
    onFocus,                 // camera follows the position
    onCourse,                // camera follows position and heading
    airportWithoutLocation,  // the open airport offers no tracking
};

struct FocusStateNotification {
    static constexpr const char* FocusStateChanged = "focusStateChanged";
    // Posts on the default centre, from any thread.
    static void post(FocusState state);
    static std::optional<FocusState> from(const platform::Notification& notification);
};

}  // namespace palvexa
