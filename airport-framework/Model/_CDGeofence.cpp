/*
 * Copies one geofence from the server into its stored entity, overwriting the server's fields and
 * leaving noShowAgain and lastShow as they were.
 */
#include "Model/_CDGeofence.h"

namespace palvexa {

void _CDGeofence::saveOrUpdateFrom(const std::string& code, const ServerGeofence::GeofenceFromServer& geof) {
    idGeo = geof.id;
    name = geof.name;
    message = geof.message;
    category = geof.category;
    frecuency = geof.frequency;
    building = geof.building;
    level = geof.level;
    poi_id = geof.poi_id;
    startDate = geof.startDate;
    endDate = geof.endDate;
    startTime = geof.startTime;
    endTime = geof.endTime;
    // Kept as bytes without being parsed here.
    geometry = platform::Value::Data(geof.geometry.begin(), geof.geometry.end());
    icao = code;
}

}  // namespace palvexa
