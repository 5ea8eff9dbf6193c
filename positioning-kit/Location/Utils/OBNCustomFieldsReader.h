#pragma once
// Turns a building's custom fields into positioning settings.
#include "Model/OBNBuilding.h"

class OBNCustomFieldsReader {
public:
    // GPS may be used unless the field "use_gps", in any letter case, reads "false".
    static bool readCFUseGpsWithBuilding(const OBNBuilding& building);
};
