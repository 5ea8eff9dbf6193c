#pragma once
// The older form of a building and of a floor. The building runs the converter's WGS84
// formulas on its numbers read in single precision, with its own caches filled on first use.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Model/OBNBounds.h"
#include "Model/OBNBuilding.h"
#include "Model/OBNCoordinate2D.h"
#include "Model/OBNCoordinateConverter.h"
#include "Model/OBNNumber.h"

class OBNIndoorBuildingModel;

class OBNIndoorBuilding {
public:
    OBNCoordinate2D coordinate() const {
        return {static_cast<double>(latitude.floatValue()), static_cast<double>(longitude.floatValue())};
    }
    static OBNMetersAtLatitude lengthOfDegreeOfLatitudeAndLongitudeInMetersAtLatitude(double latitude);
    void lazyInitialization();
    OBNBounds boundsFromMap() const;
    OBNBounds bounds();
    OBNBounds boundsFromMapRotated();
    OBNBounds boundsRotated();
    OBNCoordinate2D coordinateFromPoint(double x, double y);
    std::pair<double, double> pointFromCoordinate(OBNCoordinate2D coordinate);
    OBNNumber angleFromYaw(const OBNNumber& yaw) const { return OBNNumber(rotation.floatValue() - yaw.floatValue()); }
    // The corner of largest latitude with the smallest longitude (the north-west extreme).
    OBNCoordinate2D nortEast() const;
    // The corner of smallest latitude with the largest longitude (the south-east extreme).
    OBNCoordinate2D southWest() const;
    static OBNCoordinate2D coordinateFromCorner(const OBNCorner& corner) { return corner.coordinate(); }
    bool hasValidModel() const;
    // {"host": ..., "port": ...} from the server address, or nothing.
    std::optional<std::map<std::string, std::string>> hostAndPortFromServerURL() const;

    OBNNumber identifier;
    OBNNumber user_identifier;
    std::optional<std::string> name;
    std::optional<std::string> address;
    OBNNumber latitude;
    OBNNumber longitude;
    std::optional<std::string> picture_url;
    std::optional<std::string> picture_thumb_url;
    std::optional<std::string> server_url;
    OBNNumber width;
    OBNNumber length;
    std::vector<std::shared_ptr<OBNCorner>> corners;
    OBNNumber rotation;
    std::shared_ptr<OBNIndoorBuildingModel> model;
    std::optional<std::string> info;
    OBNMetersAtLatitude metersAtLatitude;
    OBNBounds boundsOfMap;
    OBNBounds boundsOfMapRotated;

private:
    // A converter of this building's single-precision numbers and its current caches.
    OBNCoordinateConverter converter() const;
};

class OBNIndoorLevel {
public:
    std::string shortName() const { return level.text(); }

    OBNNumber identifier;
    OBNNumber project_identifier;
    std::optional<std::string> name;
    std::optional<std::string> detail;
    OBNNumber scale;
    std::optional<std::string> map_url;
    std::optional<std::string> server_map_url;
    OBNNumber level;
};
