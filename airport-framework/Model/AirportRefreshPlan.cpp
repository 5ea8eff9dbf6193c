/*
 * Compares version texts and fills a plan, without touching a store or the network. A missing
 * required date returns early with only the failure set. Otherwise the order matters: the archive
 * fields depend on the cartography decision, and readyNow on the POI decision.
 */
#include "Model/AirportRefreshPlan.h"

#include <algorithm>

#include "Model/ServiceValues.h"

namespace palvexa {
namespace {

std::vector<std::string> kitBuildingsOf(const nlohmann::json& answer) {
    std::vector<std::string> ids;
    const auto* list = service::array(answer, "buildings");
    if (!list) return ids;
    for (const auto& building : *list) {
        if (!building.is_object()) continue;
        const auto kitId = service::integer(building, "orbena_id");
        if (!kitId) continue;
        // The answer's ids 12, 7, 12 give "12", "7": the search before each append drops repeats
        // and keeps the order.
        const auto text = std::to_string(*kitId);
        if (std::ranges::find(ids, text) == ids.end()) ids.push_back(text);
    }
    return ids;
}

}  // namespace

AirportRefreshPlan planAirportRefresh(const std::optional<StoredAirportVersions>& stored, const nlohmann::json& answer,
                                      const std::optional<std::string>& storedCatalogVersion) {
    AirportRefreshPlan plan;
    const auto poisDate = service::text(answer, "pois_version_date");
    if (!poisDate) {
        plan.failure = "the answer has no POI version date";
        return plan;
    }
    // An airport not stored yet gets empty versions with nothing unpacked or cached, so the lines
    // below need no separate case for it.
    const StoredAirportVersions versions = stored.value_or(StoredAirportVersions{});
    if (stored) {
        const auto cartographyDate = service::text(answer, "cartography_version_date");
        if (!cartographyDate) {
            plan.failure = "the answer has no cartography version date";
            return plan;
        }
        // An equal or older date in the answer changes nothing by itself, but an archive that is
        // not unpacked forces the change.
        plan.cartographyChanged = versions.cartographyVerDate.value_or("") < *cartographyDate || !versions.fileDownload;
    } else {
        plan.cartographyChanged = true;
    }
    if (plan.cartographyChanged) {
        // A missing address skips only the download.
        plan.archiveAddress = service::text(answer, "cartography_url");
        plan.noArchiveToComplete = !plan.archiveAddress && !versions.fileDownload;
    }

    if (const auto catalogDate = service::text(answer, "pois_catalog_version_date")) {
        plan.requestCatalog = !storedCatalogVersion || *storedCatalogVersion < *catalogDate;
    }
    plan.kitBuildings = kitBuildingsOf(answer);

    const bool poisChanged = versions.poisVerDate.value_or("") < *poisDate;
    // Set only for a newer date: when just the cache is missing, the POIs are requested again and
    // the stored version stays.
    if (poisChanged) plan.newPoisVersion = poisDate;
    plan.requestPois = poisChanged || !versions.poisCached;
    plan.readyNow = !plan.requestPois && versions.fileDownload;
    return plan;
}

}  // namespace palvexa
