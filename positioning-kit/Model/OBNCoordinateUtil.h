#pragma once
// Geodesic distance on the WGS84 ellipsoid.
#include "Model/OBNCoordinate2D.h"

class OBNCoordinateUtil {
public:
    // Metres between two coordinates on the WGS84 ellipsoid, as the platform measures them.
    static double distanceBetweenCoordinate(OBNCoordinate2D first, OBNCoordinate2D second);
};
