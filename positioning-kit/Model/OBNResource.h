#pragma once
// Base of every cloud record of the kit: identifier, dates and custom fields.
// Records are plain mutable objects shared by reference.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Model/OBNCustomField.h"
#include "Model/OBNDate.h"

using OBNCustomFields = std::map<std::string, std::string>;

class OBNResource {
public:
    OBNResource() = default;
    OBNResource(std::optional<std::string> identifier, std::optional<OBNDate> createdAt,
                std::optional<OBNDate> updatedAt, std::optional<OBNCustomFields> customFields);
    virtual ~OBNResource() = default;
    virtual std::string description() const;

    std::optional<std::string> identifier;
    std::optional<OBNDate> createdAt;
    std::optional<OBNDate> updatedAt;
    std::optional<OBNCustomFields> customFields;
    std::optional<std::vector<std::shared_ptr<OBNCustomField>>> custom_fields;
};

// A resource that belongs to a building.
class OBNBuildingResource : public OBNResource {
public:
    using OBNResource::OBNResource;
    std::string description() const override;

    std::optional<std::string> buildingIdentifier;
};

// A resource that lies on one floor of a building.
class OBNFloorResource : public OBNBuildingResource {
public:
    using OBNBuildingResource::OBNBuildingResource;

    std::optional<std::string> floorIdentifier;
};

// "%@" of an optional date: its UTC text, or "(null)".
std::string describe(const std::optional<OBNDate>& date);
