#include "ViewControllers/Map/MapStates.h"

namespace palvexa {

void FocusStates::post(FocusState state) {
    platform::NotificationCenter::defaultCenter().post(FocusStateChanged, &state);
}

std::optional<FocusState> FocusStates::of(const platform::Notification& notification) {
    if (notification.name != FocusStateChanged || !notification.object) return std::nullopt;
    return *static_cast<const FocusState*>(notification.object);
}

void ShowActivityState::post() const {
    platform::NotificationCenter::defaultCenter().post(ShowActivityStateChanged, this);
}

std::optional<ShowActivityState> ShowActivityState::of(const platform::Notification& notification) {
    if (notification.name != ShowActivityStateChanged || !notification.object) return std::nullopt;
    return *static_cast<const ShowActivityState*>(notification.object);
}

}  // namespace palvexa
