#pragma once
// Turns an older-form building back into the public building.
#include <memory>

#include "Model/OBNBuilding.h"
#include "Model/OBNIndoorBuilding.h"

class OldVersionConversionUtils {
public:
    static std::shared_ptr<OBNBuilding> initOBNBuildingWithOBNIndoorBuilding(const OBNIndoorBuilding& indoorBuilding);
};
