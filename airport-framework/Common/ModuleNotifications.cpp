/*
 * Each post writes its payload as words into the user info, and the matching from() turns those
 * words back into typed values. Both sides must keep the same keys and spellings, or observers get
 * nothing.
 */
#include "Common/ModuleNotifications.h"

namespace palvexa {

using platform::NotificationCenter;
using platform::Value;

void AirportsDBCache::post() const {
    NotificationCenter::defaultCenter().post(changed, this,
                                             {{"kind", kind == Kind::added ? "added" : "delete"}, {"icao", icao}});
}

std::optional<AirportsDBCache> AirportsDBCache::from(const platform::Notification& notification) {
    // A missing key yields null, so both fields can be checked together below.
    const auto field = [&](const char* key) -> const std::string* {
        auto found = notification.userInfo.find(key);
        return found == notification.userInfo.end() ? nullptr : found->second.asString();
    };
    const std::string* kind = field("kind");
    const std::string* icao = field("icao");
    // The null checks come before kind is dereferenced. Another notification's name or an unknown
    // word is refused, so the conversion below can treat anything but "added" as a removal.
    if (notification.name != changed || !kind || !icao || (*kind != "added" && *kind != "delete")) return std::nullopt;
    return AirportsDBCache{*kind == "added" ? Kind::added : Kind::delete_, *icao};
}

void FlightTicketStateNotification::post(FlightTicketState state) {
    // The object is the address of this by-value parameter and dies when post returns; an observer
    // that needs the state later must copy it.
    NotificationCenter::defaultCenter().post(changed, &state,
                                             {{"state", state == FlightTicketState::open ? "open" : "close"}});
}

std::optional<FlightTicketState> FlightTicketStateNotification::from(const platform::Notification& notification) {
    const auto found = notification.userInfo.find("state");
    const std::string* state = found == notification.userInfo.end() ? nullptr : found->second.asString();
    if (notification.name != changed || !state) return std::nullopt;
    if (*state == "open") return FlightTicketState::open;
    if (*state == "close") return FlightTicketState::close;
    return std::nullopt;
}

}  // namespace palvexa
