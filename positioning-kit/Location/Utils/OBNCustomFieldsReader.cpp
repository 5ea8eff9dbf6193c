#include "Location/Utils/OBNCustomFieldsReader.h"

#include <cctype>

bool OBNCustomFieldsReader::readCFUseGpsWithBuilding(const OBNBuilding& building) {
    if (!building.customFields) return true;
    auto found = building.customFields->find("use_gps");
    if (found == building.customFields->end()) return true;
    std::string lowered = found->second;
    for (char& character : lowered) character = static_cast<char>(std::tolower(static_cast<unsigned char>(character)));
    return lowered != "false";
}
