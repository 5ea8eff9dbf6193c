#pragma once
// Values the host app exchanges with the module.
#include <optional>
#include <string>

#include "Common/UserNotificationKind.h"

namespace palvexa {

// Keys of the host's position dictionary.
struct PositionKey {
    static constexpr const char* longitude = "PalvexaPositionKeyLongitude";
    static constexpr const char* latitude = "PalvexaPositionKeyLatitude";
    static constexpr const char* accuracy = "PalvexaPositionKeyAccuracy";  // declared for hosts, never filled
    static constexpr const char* buildingId = "PalvexaPositionKeyBuildingId";
    static constexpr const char* floorId = "PalvexaPositionKeyFloorId";
    static constexpr const char* bearing = "PalvexaPositionKeyBearing";
    static constexpr const char* isIndoor = "PalvexaPositionKeyIsIndoor";
};

// A due geofence message handed to the host while no map is shown.
class GeofenceNew {
public:
    GeofenceNew(std::string name, std::string message, UserNotificationKind category, std::string icao,
                std::optional<std::string> idPoi)
        : name_(std::move(name)),
          message_(std::move(message)),
          category_(category),
          icao_(std::move(icao)),
          idPoi_(std::move(idPoi)) {}

    const std::string& name() const { return name_; }
    const std::string& message() const { return message_; }
    UserNotificationKind category() const { return category_; }
    const std::string& icao() const { return icao_; }
    const std::optional<std::string>& idPoi() const { return idPoi_; }

private:
    std::string name_;
    std::string message_;
    UserNotificationKind category_;
    std::string icao_;
    std::optional<std::string> idPoi_;
};

// The debug point that replaces the centre of the outdoor leg's regions.
struct OutdoorTransitionPoint {
    double lon = 0;
    double lat = 0;
    bool operator==(const OutdoorTransitionPoint&) const = default;
};

}  // namespace palvexa
