#pragma once
// A position in a building's frame, in metres.
#include <memory>

class OBNCartesianCoordinate {
public:
    OBNCartesianCoordinate() = default;
    OBNCartesianCoordinate(double x, double y) : x(x), y(y) {}
    static std::shared_ptr<OBNCartesianCoordinate> coordinateWithX(double x, double y) {
        return std::make_shared<OBNCartesianCoordinate>(x, y);
    }

    double x = 0.0;
    double y = 0.0;
};
