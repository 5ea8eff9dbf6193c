#pragma once
// The positioning model of an older-form building: identifier, generation time and download address.
#include <optional>
#include <string>

#include "Model/OBNNumber.h"

class OBNIndoorBuildingModel {
public:
    bool isValid() const { return identifier.longLongValue() > 0 && generatedAt && relativeLinkToDownload; }

    OBNNumber identifier;
    std::optional<std::string> generatedAt;
    std::optional<std::string> relativeLinkToDownload;
};
