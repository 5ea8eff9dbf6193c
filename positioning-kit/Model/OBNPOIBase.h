/*
 * Plain records without logic: a common base with numeric identifiers, and an outdoor kind that
 * adds a geographic position.
 */
#pragma once
// A point of interest in the older, numeric form, and its outdoor kind.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Model/OBNCustomField.h"
#include "Model/OBNNumber.h"
#include "Model/OBNResource.h"

// Declaring the class is enough for a shared pointer; code that reads the category must include
// its full header.
class OBNPOICategory;

class OBNPOIBase {
public:
    // Lets an exterior point be destroyed correctly through a base pointer.
    virtual ~OBNPOIBase() = default;

    OBNNumber identifier;
    OBNNumber project_identifier;
    std::optional<std::string> name;
    std::optional<std::string> info;
    OBNNumber typeIdentifier;
    std::optional<std::string> typeName;
    std::optional<std::vector<std::shared_ptr<OBNCustomField>>> custom_fields;
    std::optional<OBNCustomFields> customFields;
    OBNNumber categoryIdentifier;
    std::shared_ptr<OBNPOICategory> category;
};

class OBNPOIExterior : public OBNPOIBase {
public:
    OBNNumber latitude;
    OBNNumber longitude;
};
