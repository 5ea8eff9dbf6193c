#pragma once
// The fields a location source keeps for the fix processing. The live service and the simulated
// source each own one, so the simulated walk never touches the live position, batch or geofences.
#include <memory>
#include <optional>

#include "Model/Geofence/GeofenceManager.h"
#include "Model/InLocation.h"
#include "Network/AirportLite.h"
#include "Position/HostPosition.h"
#include "Position/OutdoorNavigationMode.h"
#include "Position/PositionCollection.h"

namespace palvexa {

struct LocationSourceState {
    explicit LocationSourceState(OutdoorNavigationMode::KitBuildingLookup kitBuildingOf)
        : outdoor(std::move(kitBuildingOf)) {}

    std::optional<GeofenceManager> geofenceManager;
    // Kit fixes in a row inside a building outline without a resolved floor.
    int orbenaOutdoorInSide = 0;
    std::optional<InLocation> userPosition;
    std::optional<float> lastTrueHeading;
    UserLastPosition userLastPos;
    std::shared_ptr<PositionCollection> postObjec = PositionCollection::make();
    std::shared_ptr<AirportLite> airportLite;
    bool modeRouteOff = true;
    OutdoorNavigationMode outdoor;
};

}  // namespace palvexa
