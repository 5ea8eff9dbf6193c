/*
 * Converts stored geofence rows into values the position check can use, and decides which messages
 * and icons go with them. fromCoreData reads the geometry and maps the server texts to enums;
 * filterByUserNotification then groups each category into a message kind and keeps the accepted
 * ones. Nothing is cached here: the accepted kinds are read on each filter call, and a third
 * party's image on each request for it.
 */
#include "Model/Geofence/Geofence.h"

#include <algorithm>

#include "Common/UserNotificationKind.h"
#include "Common/Constants.h"
#include "Model/DataManager.h"
#include "Model/_CDGeofence.h"
#include "Model/_Poi.h"
#include "platform/foundation/Numbers.h"
#include "platform/map/NTGeoJSONGeometryReader.h"

namespace palvexa {

// An absent category reaches this as an empty text and so becomes thirdParties, which also decides
// its message kind and its icon lookup.
Geofence::Category Geofence::categoryFromServer(const std::string& text) {
    if (text == "operational") return Category::operational;
    if (text == "commercial") return Category::commercial;
    if (text == "commercial-parking") return Category::commercialParking;
    if (text == "commercial-VIPservice") return Category::commercialVIPservice;
    if (text == "commercial-market") return Category::commercialMarket;
    return Category::thirdParties;
}

// An absent or unknown text gets the strictest rule, shown once and then hidden for good.
// DataManager compares the stored text with "always" directly, so that spelling must stay the same
// in both places.
Geofence::Frecuency Geofence::frecuencyFromServer(const std::string& text) {
    if (text == "always") return Frecuency::always;
    if (text == "oncePerCategoryAndVisit") return Frecuency::oncePerCategoryAndVisit;
    if (text == "only-once-per-visit") return Frecuency::onlyOncePerVisit;
    return Frecuency::onlyOnceGlobal;
}

// The default gathers the four commercial categories; a category added later would also count as
// commercial unless given its own case.
UserNotificationKind Geofence::kindOfMessage(Category category) {
    switch (category) {
        case Category::operational:
            return UserNotificationKind::operational;
        case Category::thirdParties:
            return UserNotificationKind::thirdParties;
        default:
            return UserNotificationKind::commercial;
    }
}

std::optional<Geofence> Geofence::fromCoreData(const _CDGeofence& row) {
    const auto bytes = row.geometry();
    if (!bytes) return std::nullopt;
    // Bytes that are not UTF-8 do not parse as JSON.
    auto read = platform::NTGeoJSONGeometryReader().readGeometry(std::string(bytes->begin(), bytes->end()));
    // The cast gives null both for a failed read and for any other geometry type, so one test
    // covers both.
    auto area = std::dynamic_pointer_cast<platform::NTMultiPolygonGeometry>(read);
    if (!area) return std::nullopt;

    Geofence geofence;
    geofence.level = row.level();
    // The times stay optional because a missing one leaves that side of the daily window open.
    geofence.starTime = row.startTime();
    geofence.endTime = row.endTime();
    geofence.id = row.idGeo();
    geofence.idPoi = row.poi_id();
    geofence.name = row.name().value_or("");
    geofence.message = row.message().value_or("");
    geofence.category = categoryFromServer(row.category().value_or(""));
    geofence.frecuency = frecuencyFromServer(row.frecuency().value_or(""));
    geofence.geometry = std::move(area);
    return geofence;
}

// Only thirdParties leaves the switch without returning. Its POI lookup throws off the main queue,
// while the other categories never reach it.
platform::ui::ImageRef Geofence::image() const {
    const auto named = [](const char* name) { return platform::ui::Image::named(name, Constants::SDK_BUNDLE()); };
    switch (category) {
        case Category::operational:
            return named("operAlertGeo");
        case Category::commercial:
        case Category::commercialMarket:
            return named("geoCatCormMar");
        case Category::commercialParking:
            return named("geoCatParking");
        case Category::commercialVIPservice:
            return named("geoCatCorServ");
        case Category::thirdParties:
            break;
    }
    if (idPoi) {
        // A text that is not a number is looked up as id 0.
        const std::int64_t id = platform::numbers::parseInteger(*idPoi).value_or(0);
        if (const auto poi = DataManager::shared().poiFromID(id)) {
            // A missing POI, absent or empty bytes, and bytes that do not decode all end at the
            // information icon.
            if (const auto bytes = poi->img(); bytes && !bytes->empty()) {
                if (auto image = platform::ui::Image::fromData(*bytes)) return image;
            }
        }
    }
    return named("icoInfoNot");
}

// The setting is read once, so the whole list is judged alike. If only operational is accepted, a
// commercialParking geofence is dropped, because its kind is commercial.
std::vector<Geofence> filterByUserNotification(const std::vector<Geofence>& geofences) {
    const auto accepted = UserNotificationKind::currentValue();
    std::vector<Geofence> kept;
    std::copy_if(geofences.begin(), geofences.end(), std::back_inserter(kept), [&](const Geofence& geofence) {
        return accepted.contains(Geofence::kindOfMessage(geofence.category));
    });
    return kept;
}

}  // namespace palvexa
