#pragma once

#include "platform/sensors/LocationTypes.h"

namespace platform {

// Shortest distance in metres between two points on the WGS84 ellipsoid (Vincenty's inverse
// formula, converging to well under a millimetre; near-antipodal pairs fall back to a sphere).
double geodesicDistance(const LocationCoordinate2D& from, const LocationCoordinate2D& to);

}  // namespace platform
