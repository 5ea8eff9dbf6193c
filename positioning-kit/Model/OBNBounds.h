#pragma once
// Four WGS84 corners of a building.
#include "Model/OBNCoordinate2D.h"

struct OBNBounds {
    OBNCoordinate2D southWest;
    OBNCoordinate2D southEast;
    OBNCoordinate2D northEast;
    OBNCoordinate2D northWest;
};
