#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "Network/ServerObjects/ServerGeofence.h"
#include "platform/store/ManagedProperties.h"

namespace palvexa {

// One geofence of an airport with the message shown on entering it.
class _CDGeofence : public platform::ManagedEntity<_CDGeofence> {
public:
    static constexpr const char* entityName = "_CDGeofence";
    using ManagedEntity::ManagedEntity;
    using Text = platform::Attribute<std::optional<std::string>>;

    platform::Attribute<std::int64_t> idGeo{*this, "idGeo"};
    Text icao{*this, "icao"};
    Text name{*this, "name"};
    Text message{*this, "message"};
    Text category{*this, "category"};
    Text frecuency{*this, "frecuency"};
    platform::Attribute<std::int64_t> building{*this, "building"};
    platform::Attribute<std::int64_t> level{*this, "level"};
    Text poi_id{*this, "poi_id"};
    Text startDate{*this, "startDate"};
    Text endDate{*this, "endDate"};
    Text startTime{*this, "startTime"};
    Text endTime{*this, "endTime"};
    platform::Attribute<std::optional<platform::Value::Data>> geometry{*this, "geometry"};  // GeoJSON text
    platform::Attribute<bool> noShowAgain{*this, "noShowAgain"};
    Text lastShow{*this, "lastShow"};

    // Copies one geofence of the airport `icao`; what the user chose (`noShowAgain`, `lastShow`) stays.
    void saveOrUpdateFrom(const std::string& icao, const ServerGeofence::GeofenceFromServer& geof);
};

}  // namespace palvexa
