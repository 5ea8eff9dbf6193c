/*
 * Passes both coordinates, latitude first, to the platform's geodesic routine and returns its
 * metres unchanged.
 */
#include "Model/OBNCoordinateUtil.h"

#include "platform/sensors/Geodesy.h"

double OBNCoordinateUtil::distanceBetweenCoordinate(OBNCoordinate2D first, OBNCoordinate2D second) {
    return platform::geodesicDistance({first.latitude, first.longitude}, {second.latitude, second.longitude});
}
