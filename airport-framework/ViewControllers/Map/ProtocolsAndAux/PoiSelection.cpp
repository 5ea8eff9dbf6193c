/*
 * Moves the single selection from point to point: the old marker gets its normal look back before
 * the new point is sought among the drawn markers. A point drawn on the shown floor is restyled
 * and centred here; any other goes to selectTerminal, which brings up its floor.
 */
#include "ViewControllers/Map/ProtocolsAndAux/PoiSelection.h"

namespace palvexa {

void PoiSelection::selectPoi(std::shared_ptr<const MapPoint> poi) {
    switchOffFocusOrCourse();
    unselectingPoi();
    if (!poi) return;
    const auto drawn = poiDict.find(poi->idPoi());
    // With no building shown the comparison uses 0, but the empty floorID() still makes this
    // false.
    const bool onShownFloor = poi->building() == buildingID().value_or(0) && floorID() && *floorID() == poi->level() &&
                              drawn != poiDict.end();
    if (onShownFloor) {
        markerSelected = drawn->second;
        markerSelected->setStyle(poi->poiSelectionStyle(kSelectedPriority));
        poiSelected = poi;
        if (const auto map = mapView()) map->setFocusPos(markerSelected->getBounds().getCenter(), 0.5);
    } else {
        selectTerminal(poi->building(), poi->level(), {poi});
    }
    setCopyrightButtonHidden(true);
}

void PoiSelection::unselectingPoi() {
    if (markerSelected && poiSelected) markerSelected->setStyle(poiSelected->poiStyle());
    markerSelected.reset();
    poiSelected.reset();
    // Comes after the resets, because the map-moved check depends on nothing being selected.
    if (const auto map = mapView(); map && map->getZoom() < 15) mapChanged();
    setCopyrightButtonHidden(false);
}

}  // namespace palvexa
