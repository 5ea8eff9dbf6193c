/*
 * Builds the parameters of a route event and hands them to analytics. The event picks a fixed pair
 * of names, and the last place of the route supplies label and id. The user's position is added
 * only when it is given and the route was not finished.
 */
#include "Model/RouteModel/RouteEvents.h"

#include "Analytics/_IndoorAnalytics.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/UnicodeForms.h"

namespace palvexa {

namespace {

std::string languageCode() { return platform::preferredLanguageCode().value_or("?"); }

struct Names {
    const char* event;
    const char* action;
};

Names namesOf(RouteEvent event) {
    switch (event) {
        case RouteEvent::finished:
            return {"palvexa_route_finished", "finalizada"};
        case RouteEvent::recalculate:
            return {"palvexa_route_recalculate", "recalculada"};
        case RouteEvent::userCanceled:
            return {"palvexa_route_user_canceled", "cancelada"};
    }
    // Reached only by a value outside the enumeration.
    return {"", ""};
}

}  // namespace

void sendRouteEvent(RouteEvent event, const Route& route, const std::string& icao,
                    const std::optional<InLocation>& position) {
    const auto names = namesOf(event);
    // Stays null for a route without places; the label is then made from an empty name and the id
    // is 0.
    const auto& last = route.pois.empty() ? nullptr : route.pois.back();
    platform::Value::Dictionary parameters{
        {"eventCategory", "ruta"},
        {"eventAction", names.action},
        {"eventLabel", platform::foldedForSearch(last ? last->pat_nombre().value_or("") : "")},
        {"language", languageCode()},
        {"icao", icao},
        {"destination_poi_id", last ? last->idPoi() : std::int64_t{0}},
    };
    if (event != RouteEvent::finished && position) {
        // An unknown building is sent as -1, an unknown floor as 0.
        parameters["user_building_id"] = position->buildingID.value_or(-1);
        parameters["user_level_id"] = position->floorLevel.value_or(0);
        parameters["user_lon"] = position->lon;
        parameters["user_lat"] = position->lat;
    }
    _IndoorAnalytics::sendAnalytics(names.event, parameters);
}

}  // namespace palvexa
