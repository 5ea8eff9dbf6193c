#pragma once
// Deleting the saved parking spot, from the settings list or from the box of selected points.
namespace palvexa {

// The map's marker of the saved parking spot (id -2), in its marker table and its layer.
class ParkingSpotMarker {
public:
    virtual ~ParkingSpotMarker() = default;
    virtual void removeParkingSpotMarker() = 0;
};

// The stored copy goes, and the marker from the map's table and layer (when a map is given), so
// nothing draws or answers for the spot.
void deleteSavedParkingSpot(ParkingSpotMarker* marker);

}  // namespace palvexa
