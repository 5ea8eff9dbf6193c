/*
 * Moves geofence data between the builder, which is filled through chained setters, and the
 * finished geofence. Both types inherit the same two bases, so a conversion in either direction
 * copies the resource part with copyResource and the remaining fields as one base object. Lists of
 * points are copied as lists of shared pointers, so a builder and its geofences refer to the same
 * point objects.
 */
#include "Model/OBNGeofence.h"

#include "Model/Text.h"

namespace {
// Copies member by member, so a value added to OBNResource must be added here as well or it is
// lost in both conversions.
void copyResource(OBNResource& target, const OBNResource& source) {
    target.identifier = source.identifier;
    target.createdAt = source.createdAt;
    target.updatedAt = source.updatedAt;
    target.customFields = source.customFields;
}
}  // namespace

OBNGeofence::OBNGeofence(const OBNGeofenceBuilder& builder) : OBNGeofenceFields(builder) {
    copyResource(*this, builder);
}

std::string OBNGeofence::description() const {
    return formatText("name: %s, bIdentifier: %s, floor: %s, customFields: %s", describe(name).c_str(),
                      describe(buildingIdentifier).c_str(), describe(floorIdentifier).c_str(),
                      describe(customFields).c_str());
}

OBNGeofenceBuilder::OBNGeofenceBuilder() {
    // Unset texts are therefore present but empty, not absent. The resource's own values are not
    // touched here.
    name = code = description_ = infoHtml = floorIdentifier = buildingIdentifier = std::string();
}

OBNGeofenceBuilder::OBNGeofenceBuilder(const OBNGeofence& geofence) : OBNGeofenceBuilder() {
    copyResource(*this, geofence);
    // The cast limits the assignment to the fields base. Absent values in the geofence replace the
    // empty texts set by the delegated constructor, so they stay absent when built again.
    static_cast<OBNGeofenceFields&>(*this) = geofence;
}

// Like the other setters, returns the same builder for chaining. Passing nullopt makes the value
// absent, which differs from an empty text.
OBNGeofenceBuilder& OBNGeofenceBuilder::setIdentifier(std::optional<std::string> value) {
    identifier = std::move(value);
    return *this;
}
OBNGeofenceBuilder& OBNGeofenceBuilder::setCreatedAt(std::optional<OBNDate> value) {
    createdAt = value;
    return *this;
}
OBNGeofenceBuilder& OBNGeofenceBuilder::setUpdatedAt(std::optional<OBNDate> value) {
    updatedAt = value;
    return *this;
}
OBNGeofenceBuilder& OBNGeofenceBuilder::setCustomFields(std::optional<OBNCustomFields> value) {
    customFields = std::move(value);
    return *this;
}
OBNGeofenceBuilder& OBNGeofenceBuilder::setName(std::optional<std::string> value) {
    name = std::move(value);
    return *this;
}
OBNGeofenceBuilder& OBNGeofenceBuilder::setCode(std::optional<std::string> value) {
    code = std::move(value);
    return *this;
}
OBNGeofenceBuilder& OBNGeofenceBuilder::setDescription(std::optional<std::string> value) {
    description_ = std::move(value);
    return *this;
}
OBNGeofenceBuilder& OBNGeofenceBuilder::setInfoHtml(std::optional<std::string> value) {
    infoHtml = std::move(value);
    return *this;
}
OBNGeofenceBuilder& OBNGeofenceBuilder::setFloorIdentifier(std::optional<std::string> value) {
    floorIdentifier = std::move(value);
    return *this;
}
OBNGeofenceBuilder& OBNGeofenceBuilder::setBuildingIdentifier(std::optional<std::string> value) {
    buildingIdentifier = std::move(value);
    return *this;
}
// Replaces the whole polygon rather than adding to it.
OBNGeofenceBuilder& OBNGeofenceBuilder::setPolygonPoints(std::vector<std::shared_ptr<OBNPoint>> value) {
    polygonPoints = std::move(value);
    return *this;
}
