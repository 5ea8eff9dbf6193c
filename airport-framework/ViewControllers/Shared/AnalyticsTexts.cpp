/*
 * Builds the key and value dictionaries that the screens' analytics events start from. Both
 * builders take the language from analyticsLanguage but treat a missing one differently, and only
 * the search event folds its label.
 */
#include "ViewControllers/Shared/AnalyticsTexts.h"

#include "platform/foundation/Localization.h"
#include "platform/foundation/UnicodeForms.h"

namespace palvexa {

std::string analyticsLanguage() { return platform::preferredLanguageCode().value_or("?"); }

std::string analyticsFolded(const std::string& text) { return platform::foldedForSearch(text); }

platform::Value::Dictionary screenAnalytics(const std::string& screenName, const std::string& icao,
                                            std::optional<std::int64_t> building, std::optional<std::int64_t> level) {
    const auto language = analyticsLanguage();
    // A missing id becomes an empty text, so the keys are present in every screen event; an id of
    // 0 is still written as "0".
    auto text = [](const std::optional<std::int64_t>& id) { return id ? std::to_string(*id) : std::string(); };
    return {{"screenName", platform::Value(screenName)},
            {"language", platform::Value(language == "?" ? std::string() : language)},
            {"icao", platform::Value(icao)},
            {"building_id", platform::Value(text(building))},
            {"level_id", platform::Value(text(level))}};
}

platform::Value::Dictionary searchAnalyticsBase(const std::string& eventAction, const std::string& label,
                                                const std::string& icao) {
    return {{"eventCategory", platform::Value("buscador")},
            {"eventAction", platform::Value(eventAction)},
            {"eventLabel", platform::Value(analyticsFolded(label))},
            {"language", platform::Value(analyticsLanguage())},
            {"icao", platform::Value(icao)}};
}

}  // namespace palvexa
