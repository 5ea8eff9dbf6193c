#pragma once
// Draws a floor's beacons from a list of older flat beacon records handed to it, each with its own
// marker style; the developer adds `beaconLayer` to the shared map.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "ViewControllers/Map/Debug/DebugMapOverlay.h"
#include "ViewControllers/See Beacons/BeaconLayerListener.h"
#include "ViewControllers/See Beacons/Old_Beacon.h"
#include "platform/map/NTVectorLayer.h"

namespace palvexa {

class BeaconsDrawer {
public:
    // Made while the map exists: the markers take its projection.
    explicit BeaconsDrawer(std::weak_ptr<DebugMapOverlay> map);

    // Shows the beacons of that level ("levelID") in place of what the layer showed; no list shows none.
    void drawBeaconsList(const std::optional<std::vector<Old_Beacon>>& beacons, std::int64_t inCrtFloor);

    std::shared_ptr<platform::NTVectorLayer> beaconLayer;

private:
    std::shared_ptr<BeaconLayerListener> listener_;
    std::shared_ptr<platform::NTProjection> projection_;
};

}  // namespace palvexa
