#pragma once
// Converts between a building's frame (metres) and WGS84 for one building,
// from the building's dimensions, centre and rotation.
#include <memory>

#include "Model/OBNAngle.h"
#include "Model/OBNBounds.h"
#include "Model/OBNCartesianCoordinate.h"
#include "Model/OBNCoordinate2D.h"
#include "Model/OBNDimensions.h"

struct OBNMetersAtLatitude {
    double metersFrom1DegreeLatitude = 0.0;
    double metersFrom1DegreeLongitude = 0.0;
};

class OBNCoordinateConverter {
public:
    OBNCoordinateConverter();
    OBNCoordinateConverter(std::shared_ptr<OBNDimensions> dimensions, OBNCoordinate2D center,
                           std::shared_ptr<OBNAngle> rotation);

    static OBNMetersAtLatitude lengthOfDegreeOfLatitudeAndLongitudeInMetersAtLatitude(double latitude);
    // The same from a latitude already turned into radians.
    static OBNMetersAtLatitude lengthOfDegreeAtLatitudeInRadians(double radians);

    OBNBounds boundsFromMap() const;
    OBNBounds bounds() const { return boundsFromMap(); }
    OBNBounds boundsFromMapRotated() const;
    OBNBounds rotatedBounds() const { return boundsFromMapRotated(); }
    // The rotated corners, cached on first use.
    OBNBounds boundsRotated();

    OBNCoordinate2D toLocationCoordinate(const OBNCartesianCoordinate& coordinate) const;
    OBNCoordinate2D coordinateFromPoint(double x, double y) const;
    std::shared_ptr<OBNCartesianCoordinate> toCartesianCoordinate(OBNCoordinate2D coordinate) const;

    // θ − a: a building yaw becomes an angle clockwise from east, and back.
    std::shared_ptr<OBNAngle> toAngle(const OBNAngle& angle) const;
    std::shared_ptr<OBNAngle> toCartesianAngle(const OBNAngle& angle) const;
    float angleFromYaw(float yaw) const;
    std::shared_ptr<OBNAngle> convertBearingToCartesianAngle(const OBNAngle& bearing) const;
    std::shared_ptr<OBNDimensions> getDimensions() const;

    std::shared_ptr<OBNDimensions> dimensions;
    std::shared_ptr<OBNAngle> rotation;
    OBNMetersAtLatitude metersAtLatitude;
    OBNCoordinate2D center;
    OBNBounds boundsOfMap;
    OBNBounds boundsOfMapRotated;

private:
    float rotationRadians() const { return rotation ? rotation->angle : 0.0f; }
    double width() const { return dimensions ? dimensions->width : 0.0; }
    double height() const { return dimensions ? dimensions->height : 0.0; }
};
