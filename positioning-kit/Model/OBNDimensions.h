#pragma once
// The size of a building's rectangle in metres.
#include <string>

class OBNDimensions {
public:
    OBNDimensions() = default;
    OBNDimensions(double width, double height) : width(width), height(height) {}
    std::string description() const;

    double width = 0.0;
    double height = 0.0;
};
