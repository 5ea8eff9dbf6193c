/*
 * Routes one position by the service's outdoor mode: straight to the map when it is off, otherwise
 * by building, where -1 means outside every building.
 */
#include "OutdoorModeFeed.h"

#include <cstdint>

#include "Position/MultisourceLocation.h"
#include "platform/foundation/Clock.h"

namespace palvexa::testing {

void feedThroughOutdoorMode(MultisourceLocation& service, const InLocation& location,
                            const std::function<void(const InLocation&)>& toMap) {
    const auto& outdoor = service.outdoorNavigation();
    if (!outdoor.modeOutdoor()) {
        toMap(location);
        return;
    }
    if (location.buildingID != std::int64_t{-1}) {
        // A position in any building but the destination is dropped, reaching neither the map nor
        // the service.
        if (location.buildingID == outdoor.outdoorDestBuild()) toMap(location);
        return;
    }
    platform::Location fix;
    fix.coordinate = {location.lat, location.lon};
    fix.horizontalAccuracy = 5;
    fix.timestamp = platform::clock().secondsSince1970();
    service.processLocations({fix});
}

}  // namespace palvexa::testing
