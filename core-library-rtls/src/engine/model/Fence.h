#pragma once

#include <vector>

#include "engine/model/FloorsTable.h"
#include "engine/model/TrainerMetadata.h"

struct FencePoint {
    double x = 0.0;  // building metres, y downwards; set by the fence set's transform
    double y = 0.0;
    double latitude = 0.0;  // degrees, from the file
    double longitude = 0.0;
};

// A polygon on one floor (closed from the last vertex to the first) with its metadata.
struct Fence {
    FloorId floorId;
    std::vector<FencePoint> points;
    TrainerMetadata metadata;
};

// Crossing-number test of (x, y) against the polygon, in the vertices' metres.
bool fenceContains(const Fence& fence, double x, double y);
