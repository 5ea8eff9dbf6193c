#pragma once
// A geofence as the cloud sends it: the geofence's data and its corners in WGS84.
#include <memory>
#include <string>
#include <vector>

#include "Model/OBNBuilding.h"
#include "Model/OBNCoordinate2D.h"
#include "Model/OBNGeofence.h"

class OBNInternalGeofence : public OBNGeofence {
public:
    OBNInternalGeofence() : OBNGeofence(OBNGeofenceBuilder()) {}

    // The public geofence, its corners converted into the building's frame.
    std::shared_ptr<OBNGeofence> geofenceFromInternalGeofenceWithBuilding(
        const std::shared_ptr<OBNBuilding>& building) const;
    static std::vector<std::shared_ptr<OBNGeofence>> geofencesFromInternalGeofences(
        const std::vector<std::shared_ptr<OBNInternalGeofence>>& geofences,
        const std::shared_ptr<OBNBuilding>& building);
    bool isBuildingDetectionGeofence() const;
    // A building-detection geofence of a building whose GPS use is on.
    bool isValidBuildingDetectionGeofenceForBuilding(const OBNBuilding& building) const;
    std::string description() const override;

    std::shared_ptr<OBNGeofence> geofence;
    std::vector<OBNCoordinate2D> geographicCoordinates;
};
