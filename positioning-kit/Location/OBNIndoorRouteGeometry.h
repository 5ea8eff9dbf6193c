#pragma once
// Where a point lies with respect to an older-form route: moved onto its closest step, or tested
// against the boxes between consecutive steps. Planar building metres.
#include "Model/OBNIndoorRoute.h"

struct OBNPlanarPoint {
    double x = 0.0;
    double y = 0.0;
};

// The point moved onto the closest step when that is plausible; the point itself otherwise.
OBNPlanarPoint OBNPointAdjustedToRoute(OBNPlanarPoint point, const OBNIndoorRoute& route);
// Whether the point lies in the box spanned by the start points of two consecutive steps.
bool OBNPointIsInsideRoute(OBNPlanarPoint point, const OBNIndoorRoute& route);
