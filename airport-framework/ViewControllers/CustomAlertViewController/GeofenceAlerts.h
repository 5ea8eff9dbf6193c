#pragma once
// A geofence's full message as the framework's alert, with its category's icon. When the geofence
// names a decimal POI id and a map screen is there to open it, the alert offers the way to the POI
// ("Ir al destino") before its "Ok".
#include <memory>

#include "ViewControllers/Views/BannerNeighbours.h"
#include "ViewControllers/Views/IndoorMapPoiOpener.h"

namespace palvexa {

class GeofenceAlerts final : public GeofenceMessageMaker {
public:
    // `opener` opens the POI's card; without one, or once it is gone, no way is offered.
    explicit GeofenceAlerts(std::weak_ptr<IndoorMapPoiOpener> opener = {});

    std::shared_ptr<platform::ui::ViewController> messageScreen(const Geofence& geofence) const override;

private:
    std::weak_ptr<IndoorMapPoiOpener> opener_;
};

}  // namespace palvexa
