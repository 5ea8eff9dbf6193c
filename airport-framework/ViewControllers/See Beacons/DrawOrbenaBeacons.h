#pragma once
// Draws the positioning beacons of a building's floor from GeoJSON features handed to it. The
// developer adds `beaconLayer` to the shared map; its listener shows a clicked beacon's major,
// minor and when it was last heard.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ViewControllers/Map/Debug/DebugMapOverlay.h"
#include "ViewControllers/See Beacons/Beacon.h"
#include "ViewControllers/See Beacons/BeaconLayerListener.h"
#include "platform/map/NTVectorLayer.h"

namespace palvexa {

class DrawOrbenaBeacons {
public:
    // Made while the map exists: the markers take its projection.
    explicit DrawOrbenaBeacons(std::weak_ptr<DebugMapOverlay> map);

    // Files the feature collection's beacons under the building, in place of earlier ones; throws
    // DecodingError when a feature does not read, keeping what was filed.
    void start(std::int64_t buildingID, const std::string& featureCollection);
    // Shows on the layer the building's beacons of that floor ("floor_id"), and only those.
    void current(std::int64_t buildingID, std::int64_t floorID);

    std::map<std::int64_t, std::vector<Beacon>> listForBuilding;
    std::shared_ptr<platform::NTVectorLayer> beaconLayer;

private:
    std::shared_ptr<BeaconLayerListener> listener_;
    std::shared_ptr<platform::NTProjection> projection_;
};

}  // namespace palvexa
