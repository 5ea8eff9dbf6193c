/*
 * Redraws the layer from scratch on each call: the data source is emptied, then the records of the
 * requested level become markers with their major and minor as metadata. The listener set on the
 * layer reads that metadata back when a marker is clicked.
 */
#include "ViewControllers/See Beacons/BeaconsDrawer.h"

#include "ViewControllers/See Beacons/BeaconMarkers.h"
#include "platform/map/NTLocalVectorDataSource.h"
#include "platform/map/NTOptions.h"

namespace palvexa {

BeaconsDrawer::BeaconsDrawer(std::weak_ptr<DebugMapOverlay> map)
    : listener_(std::make_shared<BeaconLayerListener>(map)),
      projection_(map.lock()->mapView()->getOptions()->getBaseProjection()) {
    beaconLayer =
        std::make_shared<platform::NTVectorLayer>(std::make_shared<platform::NTLocalVectorDataSource>(projection_));
    beaconLayer->setVectorElementEventListener(listener_);
}

void BeaconsDrawer::drawBeaconsList(const std::optional<std::vector<Old_Beacon>>& beacons, std::int64_t inCrtFloor) {
    const auto& source = beaconLayer->getDataSource();
    // Clearing comes before the check for a list, so that passing no list empties the layer.
    source->clear();
    if (!beacons) return;
    for (const auto& beacon : *beacons) {
        if (beacon.level() != inCrtFloor) continue;
        // The projection takes x before y, hence longitude first.
        auto marker = std::make_shared<platform::NTMarker>(projection_->fromWgs84({beacon.lon(), beacon.lat()}),
                                                           beacon.poiStyle());
        marker->setMetaDataElement(BeaconMarkers::kMajorKey, static_cast<long long>(beacon.major));
        marker->setMetaDataElement(BeaconMarkers::kMinorKey, static_cast<long long>(beacon.minor));
        source->add(marker);
    }
}

}  // namespace palvexa
