#pragma once
// A point in a building in the form the path graph search uses: x, y and floor as numbers.
#include <memory>
#include <string>
#include <utility>

#include "Model/OBNNumber.h"

class OBNIndoorPoint {
public:
    OBNIndoorPoint() = default;
    OBNIndoorPoint(OBNNumber x, OBNNumber y, OBNNumber level_identifier)
        : x(x), y(y), level_identifier(level_identifier) {}

    std::pair<double, double> point() const { return {x.floatValue(), y.floatValue()}; }
    // A point exactly on an axis or on floor 0 is not valid.
    bool isValid() const {
        return x.floatValue() != 0.0f && y.floatValue() != 0.0f && level_identifier.intValue() != 0;
    }
    std::string description() const;

    OBNNumber x;
    OBNNumber y;
    OBNNumber level_identifier;
};
