#pragma once
// Whether a point lies in a geofence or in a building's outline. Polygons are (longitude,
// latitude) paths closed implicitly and filled by the non-zero winding rule; a point on an edge
// or corner counts as inside.
#include <memory>
#include <vector>

#include "Model/OBNCoordinate2D.h"
#include "Model/OBNGeofence.h"
#include "Model/OBNPoint.h"

class OBNGeofenceManager {
public:
    static bool isCoordinate(const OBNCoordinate2D& coordinate, const std::vector<OBNCoordinate2D>& polygon);

    // A geofence without points contains nothing; so does a point without coordinates.
    bool isPointInsideGeofence(const OBNPoint& point, const OBNGeofence& geofence) const;
    bool isPointOutsideGeofence(const OBNPoint& point, const OBNGeofence& geofence) const {
        return !isPointInsideGeofence(point, geofence);
    }
    // One answer per geofence, in the same order.
    std::vector<bool> isPointInsideGeofences(const OBNPoint& point,
                                             const std::vector<std::shared_ptr<OBNGeofence>>& geofences) const;
    std::vector<bool> isPointOutsideGeofences(const OBNPoint& point,
                                              const std::vector<std::shared_ptr<OBNGeofence>>& geofences) const;
};
