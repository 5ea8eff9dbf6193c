#include "ViewControllers/SearchViewControllers/Model/SearchServices.h"

#include "Model/DataManager.h"
#include "Model/_Airport.h"
#include "Model/_Poi.h"
#include "Module/IndoorModule.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UnicodeForms.h"

namespace palvexa {

std::string SearchServices::openIcao() const {
    const auto airport = dataManager->crtAirport();
    return airport ? airport->icao().value_or("") : "";
}

std::optional<std::int64_t> SearchServices::userBuildingId() const {
    const auto position = userPosition ? userPosition() : std::nullopt;
    return position ? position->buildingID : std::nullopt;
}

void postSearchSelection(const std::vector<std::shared_ptr<_Poi>>& pois, bool isUser) {
    platform::Value::Array ids;
    for (const auto& poi : pois) {
        if (const auto id = poi->idPoiText()) ids.emplace_back(*id);
    }
    platform::NotificationCenter::defaultCenter().post(
        IndoorModule::SearchSelectPoiNotification, nullptr,
        {{"pois", platform::Value(std::move(ids))}, {"isUser", platform::Value(isUser)}});
}

std::string analyticsLanguage() { return platform::preferredLanguageCode().value_or("?"); }

std::string analyticsFolded(const std::string& text) { return platform::foldedForSearch(text); }

platform::Value::Dictionary screenAnalytics(const std::string& screenName, const SearchServices& services) {
    const auto language = analyticsLanguage();
    const auto [building, level] = services.mapBuildingAndLevel
                                       ? services.mapBuildingAndLevel()
                                       : std::pair<std::optional<std::int64_t>, std::optional<std::int64_t>>{};
    auto text = [](const std::optional<std::int64_t>& id) { return id ? std::to_string(*id) : std::string(); };
    return {{"screenName", platform::Value(screenName)},
            {"language", platform::Value(language == "?" ? std::string() : language)},
            {"icao", platform::Value(services.openIcao())},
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
