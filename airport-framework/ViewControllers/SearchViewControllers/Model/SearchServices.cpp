/*
 * Answers questions about the open airport and the user's building, and builds what leaves the
 * search: the selection notification, the analytics texts and the detail screen's inputs. The
 * position and map level sources are tested before use, but dataManager is not, so it has to be
 * set.
 */
#include "ViewControllers/SearchViewControllers/Model/SearchServices.h"

#include "Model/DataManager.h"
#include "Model/_Airport.h"
#include "Model/_Poi.h"
#include "Module/IndoorModule.h"
#include "ViewControllers/MoreInfoPoiViewControllers/PagedPoiDetails.h"
#include "platform/foundation/NotificationCenter.h"

namespace palvexa {

std::string SearchServices::openIcao() const {
    const auto airport = dataManager->crtAirport();
    return airport ? airport->icao().value_or("") : "";
}

std::optional<std::int64_t> SearchServices::userBuildingId() const {
    const auto known = position ? position->userPosition() : std::nullopt;
    // A known position without a building gives the same empty result as no position at all.
    return known ? known->buildingID : std::nullopt;
}

void postSearchSelection(const std::vector<std::shared_ptr<_Poi>>& pois, bool isUser) {
    platform::Value::Array ids;
    for (const auto& poi : pois) {
        // POIs without a text id are left out, so the posted list can be shorter than the input,
        // or empty; the notification is posted either way.
        if (const auto id = poi->idPoiText()) ids.emplace_back(*id);
    }
    platform::NotificationCenter::defaultCenter().post(
        IndoorModule::SearchSelectPoiNotification, nullptr,
        {{"pois", platform::Value(std::move(ids))}, {"isUser", platform::Value(isUser)}});
}

platform::Value::Dictionary screenAnalytics(const std::string& screenName, const SearchServices& services) {
    const auto shown = services.mapLevel ? services.mapLevel->shownMapLevel() : ShownMapLevel{};
    return screenAnalytics(screenName, services.openIcao(), shown.buildingId, shown.levelId);
}

PoiDetailsNeighbours poiDetailsNeighbours(const SearchServices& services) {
    // The values are matched by position, so a change in the order of the PoiDetailsNeighbours
    // members has to be repeated here.
    return {services.dataManager,         services.position, services.mapLevel, services.routeOption,
            services.operatorSiteAddress, services.airport};
}

SearchServices openingPoiDetails(SearchServices services) {
    services.poiDetails = std::make_shared<PagedPoiDetails>(poiDetailsNeighbours(services));
    return services;
}

}  // namespace palvexa
