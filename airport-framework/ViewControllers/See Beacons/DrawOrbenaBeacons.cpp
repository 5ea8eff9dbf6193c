/*
 * Keeps decoded beacons per building and draws one floor of them on request. start only files the
 * data and leaves the layer as it is, so current has to be called afterwards for new data to show.
 */
#include "ViewControllers/See Beacons/DrawOrbenaBeacons.h"

#include "ViewControllers/See Beacons/BeaconMarkers.h"
#include "platform/map/NTLocalVectorDataSource.h"
#include "platform/map/NTOptions.h"

namespace palvexa {

DrawOrbenaBeacons::DrawOrbenaBeacons(std::weak_ptr<DebugMapOverlay> map)
    : listener_(std::make_shared<BeaconLayerListener>(map)),
      projection_(map.lock()->mapView()->getOptions()->getBaseProjection()) {
    beaconLayer =
        std::make_shared<platform::NTVectorLayer>(std::make_shared<platform::NTLocalVectorDataSource>(projection_));
    beaconLayer->setVectorElementEventListener(listener_);
}

void DrawOrbenaBeacons::start(std::int64_t buildingID, const std::string& featureCollection) {
    // The decoding on the right runs before the map entry is touched, so a throw neither replaces
    // the old list nor creates an empty one.
    listForBuilding[buildingID] = Beacon::decodeFeatureList(featureCollection);
}

void DrawOrbenaBeacons::current(std::int64_t buildingID, std::int64_t floorID) {
    const auto& source = beaconLayer->getDataSource();
    source->clear();
    const auto filed = listForBuilding.find(buildingID);
    // The layer is already cleared here, so a building with nothing filed shows no markers.
    if (filed == listForBuilding.end()) return;
    const auto style = BeaconMarkers::style(30, 9000);
    for (const auto& beacon : filed->second) {
        const auto& coordinates = beacon.geometry.coordinates;
        // Decoding accepts any number of coordinates; a beacon with fewer than two is skipped
        // because both indexes are read below, and further ones are ignored.
        if (beacon.properties.floor_id != floorID || coordinates.size() < 2) continue;
        auto marker =
            std::make_shared<platform::NTMarker>(projection_->fromWgs84({coordinates[0], coordinates[1]}), style);
        marker->setMetaDataElement(BeaconMarkers::kMajorKey, beacon.properties.major);
        marker->setMetaDataElement(BeaconMarkers::kMinorKey, beacon.properties.minor);
        if (beacon.properties.last_listened) {
            marker->setMetaDataElement(BeaconMarkers::kLastListenedKey, *beacon.properties.last_listened);
        }
        source->add(marker);
    }
}

}  // namespace palvexa
