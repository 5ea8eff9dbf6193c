/*
 * Erases the stored copy of the parking spot, then its map marker if one is given.
 */
#include "ViewControllers/Settings/ParkingSpotDeletion.h"

#include "ViewControllers/Settings/CarparkForm.h"

namespace palvexa {

void deleteSavedParkingSpot(ParkingSpotMarker* marker) {
    CarparkForm(nullptr).deleteSavedCopy();
    if (marker) marker->removeParkingSpotMarker();
}

}  // namespace palvexa
