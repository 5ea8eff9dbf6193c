#pragma once
// A position, indoor or outdoor: building, floor, building-frame metres and WGS84.
// Points have no value equality: two points are equal only when they are one object.
#include <memory>
#include <optional>
#include <string>

#include "Model/OBNCartesianCoordinate.h"
#include "Model/OBNCoordinate2D.h"

class OBNBuilding;

class OBNPoint {
public:
    OBNPoint() = default;
    // Indoor point; the cartesian coordinate object is kept, not copied.
    OBNPoint(OBNCoordinate2D coordinate, const std::string& buildingIdentifier, const std::string& floorIdentifier,
             std::shared_ptr<OBNCartesianCoordinate> cartesianCoordinate);
    // Indoor point in a building from building metres or from WGS84; a null
    // building leaves the default point.
    OBNPoint(const std::shared_ptr<OBNBuilding>& building, const std::string& floorIdentifier,
             std::shared_ptr<OBNCartesianCoordinate> cartesianCoordinate);
    OBNPoint(const std::shared_ptr<OBNBuilding>& building, const std::string& floorIdentifier,
             OBNCoordinate2D coordinate);
    // Outdoor point, optionally tied to a building.
    explicit OBNPoint(OBNCoordinate2D coordinate);
    OBNPoint(OBNCoordinate2D coordinate, const std::string& buildingIdentifier);

    bool isIndoor() const { return !isOutdoor; }
    float distanceToPoint(const OBNPoint& other) const;
    OBNCoordinate2D coordinate() const { return {latitude.value_or(0.0), longitude.value_or(0.0)}; }
    std::string description() const;

    bool isOutdoor = false;
    std::string buildingIdentifier = "-1";
    std::string floorIdentifier = "-1";
    std::shared_ptr<OBNCartesianCoordinate> cartesianCoordinate;
    std::optional<std::string> name;
    std::optional<double> latitude;
    std::optional<double> longitude;
};
