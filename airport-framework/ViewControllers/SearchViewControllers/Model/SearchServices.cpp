#include "ViewControllers/SearchViewControllers/Model/SearchServices.h"

#include "Model/DataManager.h"
#include "Model/_Airport.h"
#include "Model/_Poi.h"
#include "Module/IndoorModule.h"
#include "ViewControllers/MoreInfoPoiViewControllers/PoisDetailsViewController.h"
#include "platform/foundation/NotificationCenter.h"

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

platform::Value::Dictionary screenAnalytics(const std::string& screenName, const SearchServices& services) {
    const auto [building, level] = services.mapBuildingAndLevel
                                       ? services.mapBuildingAndLevel()
                                       : std::pair<std::optional<std::int64_t>, std::optional<std::int64_t>>{};
    return screenAnalytics(screenName, services.openIcao(), building, level);
}

PoiDetailsNeighbours poiDetailsNeighbours(const SearchServices& services) {
    return {services.dataManager, services.userPosition,        services.mapBuildingAndLevel,
            services.routeOption, services.operatorSiteAddress, services.airport};
}

SearchServices openingPoiDetails(SearchServices services) {
    services.makePoiDetails = [base = services](const std::vector<std::shared_ptr<_Poi>>& pois) {
        return std::static_pointer_cast<PoiDetailsScreen>(
            PoisDetailsViewController::make(poiDetailsNeighbours(base), pois));
    };
    return services;
}

}  // namespace palvexa
