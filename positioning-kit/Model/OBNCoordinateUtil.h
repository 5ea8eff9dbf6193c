#pragma once
// Geodesic distance on the WGS84 ellipsoid.
#include "Model/OBNCoordinate2D.h"

class OBNCoordinateUtil {
public:
    // Metres between two coordinates (Vincenty's inverse formula).
    static double distanceBetweenCoordinate(OBNCoordinate2D first, OBNCoordinate2D second);
};
