/*
 * Fills in the base record and builds the descriptions that derived records extend. Each level
 * puts its parent's text first and adds its own fields, with absent values printed as "(null)".
 */
#include "Model/OBNResource.h"

#include "Model/Text.h"

OBNResource::OBNResource(std::optional<std::string> identifier, std::optional<OBNDate> createdAt,
                         std::optional<OBNDate> updatedAt, std::optional<OBNCustomFields> customFields)
    : identifier(std::move(identifier)),
      createdAt(createdAt),
      updatedAt(updatedAt),
      customFields(std::move(customFields)) {}

// Prints customFields but not the custom_fields list. The class name is fixed text, so derived
// records also start with "OBNResource".
std::string OBNResource::description() const {
    return formatText("%s, identifier: %s, createdAt: %s, updatedAt: %s, customFields: %s",
                      defaultDescription("OBNResource", this).c_str(), describe(identifier).c_str(),
                      describe(createdAt).c_str(), describe(updatedAt).c_str(), describe(customFields).c_str());
}

std::string OBNBuildingResource::description() const {
    // The qualified call bypasses virtual dispatch; an unqualified one would recurse without end.
    return formatText("%s, buildingIdentifier: %s", OBNResource::description().c_str(),
                      describe(buildingIdentifier).c_str());
}

std::string describe(const std::optional<OBNDate>& date) { return date ? OBNDateDescription(*date) : "(null)"; }
