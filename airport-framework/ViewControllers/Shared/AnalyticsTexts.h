#pragma once
// Texts of the screens' analytics events, shared by the search, the detail screen and the box.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/foundation/Value.h"

namespace palvexa {

// The first preferred language's code ("?" without one).
std::string analyticsLanguage();
// Labels folded ignoring case and accents.
std::string analyticsFolded(const std::string& text);
// "screenName", "language" (empty without one), "icao", "building_id" and "level_id" as texts.
platform::Value::Dictionary screenAnalytics(const std::string& screenName, const std::string& icao,
                                            std::optional<std::int64_t> building, std::optional<std::int64_t> level);
// A search event: "eventCategory" "buscador", the action, the folded label, "language" and "icao".
platform::Value::Dictionary searchAnalyticsBase(const std::string& eventAction, const std::string& label,
                                                const std::string& icao);

}  // namespace palvexa
