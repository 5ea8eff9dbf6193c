/*
 * Turns a geofence into an alert with an optional button to its POI and a closing one. The map
 * screen is held weakly and checked twice: when the alert is built, to decide whether to offer the
 * button, and again when the handler runs, since it may vanish in between.
 */
#include "ViewControllers/CustomAlertViewController/GeofenceAlerts.h"

#include "ViewControllers/CustomAlertViewController/CustomAlertViewController.h"
#include "platform/foundation/Numbers.h"

namespace palvexa {

GeofenceAlerts::GeofenceAlerts(std::weak_ptr<IndoorMapPoiOpener> opener) : opener_(std::move(opener)) {}

std::shared_ptr<platform::ui::ViewController> GeofenceAlerts::messageScreen(const Geofence& geofence) const {
    auto alert = std::make_shared<CustomAlertViewController>(geofence.name, geofence.message, geofence.image());
    // A missing id and one that does not parse both end as nullopt, so neither gets the button.
    const auto poiId = geofence.idPoi ? platform::numbers::parseInteger(*geofence.idPoi) : std::nullopt;
    if (poiId && !opener_.expired()) {
        alert->addAction(std::make_shared<CustomAlertAction>("Ir al destino", CustomAlertAction::Style::guide,
                                                             [opener = opener_, id = *poiId](CustomAlertAction&) {
                                                                 if (const auto mapScreen = opener.lock())
                                                                     mapScreen->poiClicked(id, nullptr, "notification");
                                                             }));
    }
    alert->addAction(std::make_shared<CustomAlertAction>("Ok", CustomAlertAction::Style::plain));
    return alert;
}

}  // namespace palvexa
