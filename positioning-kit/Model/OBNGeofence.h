#pragma once
// Geofences of a building and the builder that makes them.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Model/OBNPoint.h"
#include "Model/OBNResource.h"

class OBNGeofenceBuilder;

// The values a geofence holds beside the resource's own. The cloud's "description" text
// is `description_`, as `description()` is the summary for logs.
struct OBNGeofenceFields {
    std::optional<std::string> name;
    std::optional<std::string> code;
    std::optional<std::string> description_;
    std::optional<std::string> infoHtml;
    std::optional<std::string> floorIdentifier;
    std::optional<std::string> buildingIdentifier;
    std::vector<std::shared_ptr<OBNPoint>> polygonPoints;
};

class OBNGeofence : public OBNResource, public OBNGeofenceFields {
public:
    // A geofence is only made from a builder.
    explicit OBNGeofence(const OBNGeofenceBuilder& builder);
    std::string description() const override;
};

class OBNGeofenceBuilder : public OBNResource, public OBNGeofenceFields {
public:
    // Six empty texts and an empty polygon.
    OBNGeofenceBuilder();
    explicit OBNGeofenceBuilder(const OBNGeofence& geofence);

    OBNGeofenceBuilder& setIdentifier(std::optional<std::string> value);
    OBNGeofenceBuilder& setCreatedAt(std::optional<OBNDate> value);
    OBNGeofenceBuilder& setUpdatedAt(std::optional<OBNDate> value);
    OBNGeofenceBuilder& setCustomFields(std::optional<OBNCustomFields> value);
    OBNGeofenceBuilder& setName(std::optional<std::string> value);
    OBNGeofenceBuilder& setCode(std::optional<std::string> value);
    OBNGeofenceBuilder& setDescription(std::optional<std::string> value);
    OBNGeofenceBuilder& setInfoHtml(std::optional<std::string> value);
    OBNGeofenceBuilder& setFloorIdentifier(std::optional<std::string> value);
    OBNGeofenceBuilder& setBuildingIdentifier(std::optional<std::string> value);
    OBNGeofenceBuilder& setPolygonPoints(std::vector<std::shared_ptr<OBNPoint>> value);
    // A new geofence from the current values; the builder can be changed and built again.
    std::shared_ptr<OBNGeofence> build() const { return std::make_shared<OBNGeofence>(*this); }
};
