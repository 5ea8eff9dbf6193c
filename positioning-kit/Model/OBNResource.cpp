#include "Model/OBNResource.h"

#include "Model/OBNText.h"

OBNResource::OBNResource(std::optional<std::string> identifier, std::optional<OBNDate> createdAt,
                         std::optional<OBNDate> updatedAt, std::optional<OBNCustomFields> customFields)
    : identifier(std::move(identifier)),
      createdAt(createdAt),
      updatedAt(updatedAt),
      customFields(std::move(customFields)) {}

std::string OBNResource::description() const {
    return OBNFormat("%s, identifier: %s, createdAt: %s, updatedAt: %s, customFields: %s",
                     OBNDefaultDescription("OBNResource", this).c_str(), OBNDescribe(identifier).c_str(),
                     OBNDescribe(createdAt).c_str(), OBNDescribe(updatedAt).c_str(),
                     OBNDescribe(customFields).c_str());
}

std::string OBNBuildingResource::description() const {
    return OBNFormat("%s, buildingIdentifier: %s", OBNResource::description().c_str(),
                     OBNDescribe(buildingIdentifier).c_str());
}

std::string OBNDescribe(const std::optional<OBNDate>& date) { return date ? OBNDateDescription(*date) : "(null)"; }
