#pragma once
// An area on one airport floor with a message for users who enter it.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Common/UserNotificationKind.h"
#include "platform/map/NTGeometry.h"
#include "platform/ui/Image.h"

namespace palvexa {

class _CDGeofence;

struct Geofence {
    enum class Category {
        operational,
        commercial,
        commercialParking,
        commercialVIPservice,
        commercialMarket,
        thirdParties
    };
    // How often the message may be shown.
    enum class Frecuency { always, oncePerCategoryAndVisit, onlyOncePerVisit, onlyOnceGlobal };

    // Posted with the reached geofence as object.
    static constexpr const char* reached = "Geofence_reached_notification";

    std::int64_t level = 0;               // level id, compared with a position's floor level
    std::optional<std::string> starTime;  // daily window as stored, "HH:mm:ss"
    std::optional<std::string> endTime;
    std::int64_t id = 0;
    Category category = Category::thirdParties;
    Frecuency frecuency = Frecuency::onlyOnceGlobal;
    std::string name;
    std::string message;
    std::shared_ptr<platform::NTMultiPolygonGeometry> geometry;  // WGS84 longitude (x), latitude (y)
    std::optional<std::string> idPoi;

    // Server texts match exactly; anything else is the last case.
    static Category categoryFromServer(const std::string& text);
    static Frecuency frecuencyFromServer(const std::string& text);
    // The kind of message a category belongs to.
    static UserNotificationKind kindOfMessage(Category category);

    // The icon of the category from the framework's bundle; a third party's is its POI's stored image,
    // else the information icon. Nothing when the image is missing. Main queue (it may read the store).
    platform::ui::ImageRef image() const;

    // Nothing when the row's geometry is absent or not a GeoJSON multipolygon.
    static std::optional<Geofence> fromCoreData(const _CDGeofence& row);
};

// The geofences whose kind of message the user accepts, in their order.
std::vector<Geofence> filterByUserNotification(const std::vector<Geofence>& geofences);

}  // namespace palvexa
