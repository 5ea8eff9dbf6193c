/*
 * Combines the map's open airport, building and floor with the user's language into one
 * screen-view analytics event.
 */
#include "ViewControllers/Shared/SettingsMap.h"

#include "Analytics/_IndoorAnalytics.h"
#include "Model/_Airport.h"
#include "platform/foundation/Localization.h"

namespace palvexa {
namespace {

std::string languageCode() { return platform::preferredLanguageCode().value_or(""); }

std::string decimal(std::optional<std::int64_t> value) { return value ? std::to_string(*value) : ""; }

}  // namespace

void sendScreenView(const std::string& screenName, const SettingsMap* map) {
    // Without a map or an open airport the keys are still sent, with empty strings. An id of 0 is
    // a real value and goes out as "0".
    const auto airport = map ? map->openAirport() : nullptr;
    _IndoorAnalytics::sendScreenAnalytics({{"screenName", screenName},
                                           {"language", languageCode()},
                                           {"icao", airport ? airport->icao().value_or("") : ""},
                                           {"building_id", decimal(map ? map->shownBuilding() : std::nullopt)},
                                           {"level_id", decimal(map ? map->shownFloor() : std::nullopt)}});
}

}  // namespace palvexa
