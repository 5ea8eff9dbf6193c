/*
 * Turns the tracking state into a notification and back, with kNames as the one table for both
 * directions: post() writes the name under "state" and from() looks the value up again.
 */
#include "ViewControllers/Views/FocusState.h"

#include <array>
#include <string>
#include <utility>

namespace palvexa {

namespace {

// A new state needs an entry here, or post() sends nothing for it.
constexpr std::array<std::pair<FocusState, const char*>, 5> kNames{
    {{FocusState::off, "off"},
     {FocusState::location, "location"},
     {FocusState::onFocus, "onFocus"},
     {FocusState::onCourse, "onCourse"},
     {FocusState::airportWithoutLocation, "airportWithoutLocation"}}};

}  // namespace

void FocusStateNotification::post(FocusState state) {
    for (const auto& [value, name] : kNames) {
        if (value == state) {
            platform::NotificationCenter::defaultCenter().post(FocusStateChanged, &state, {{"state", name}});
        }
    }
}

std::optional<FocusState> FocusStateNotification::from(const platform::Notification& notification) {
    if (notification.name != FocusStateChanged) return std::nullopt;
    const auto found = notification.userInfo.find("state");
    // A missing entry and one without a string both end as nullptr, thus as nullopt.
    const std::string* text = found == notification.userInfo.end() ? nullptr : found->second.asString();
    if (!text) return std::nullopt;
    for (const auto& [value, name] : kNames) {
        if (*text == name) return value;
    }
    return std::nullopt;
}

}  // namespace palvexa
