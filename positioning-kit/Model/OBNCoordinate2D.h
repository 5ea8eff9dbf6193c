#pragma once
// A WGS84 latitude/longitude pair in degrees.
struct OBNCoordinate2D {
    double latitude = 0.0;
    double longitude = 0.0;
};
