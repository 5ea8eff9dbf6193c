/*
 * Builds indoor and outdoor points and measures between them. Indoor points made from a building
 * get their missing half, geographic or cartesian, from a converter set up with that building's
 * dimensions, centre and rotation. The distance then uses the cartesian half when both points are
 * indoor and the geographic half otherwise.
 */
#include "Model/OBNPoint.h"

#include <cmath>

#include "Model/OBNBuilding.h"
#include "Model/OBNCoordinateConverter.h"
#include "Model/OBNCoordinateUtil.h"
#include "Model/Text.h"

// isOutdoor keeps its default false, which is what makes this an indoor point.
OBNPoint::OBNPoint(OBNCoordinate2D coordinate, const std::string& buildingIdentifier,
                   const std::string& floorIdentifier, std::shared_ptr<OBNCartesianCoordinate> cartesianCoordinate)
    : buildingIdentifier(buildingIdentifier),
      floorIdentifier(floorIdentifier),
      cartesianCoordinate(std::move(cartesianCoordinate)),
      latitude(coordinate.latitude),
      longitude(coordinate.longitude) {}

OBNPoint::OBNPoint(const std::shared_ptr<OBNBuilding>& building, const std::string& floorIdentifier,
                   std::shared_ptr<OBNCartesianCoordinate> cartesianCoordinate) {
    // The point left behind counts as indoor, with building and floor "-1" and no coordinates.
    if (!building) return;
    OBNCoordinateConverter converter(building->dimensions(), building->center(), building->rotation);
    // Without a cartesian coordinate, the geographic position is that of building point (0, 0),
    // and the cartesian pointer stays null. The conversion has to come before the pointer is moved
    // away below.
    OBNCoordinate2D coordinate = cartesianCoordinate ? converter.toLocationCoordinate(*cartesianCoordinate)
                                                     : converter.coordinateFromPoint(0, 0);
    *this = OBNPoint(coordinate, building->identifier.value_or(""), floorIdentifier, std::move(cartesianCoordinate));
}

OBNPoint::OBNPoint(const std::shared_ptr<OBNBuilding>& building, const std::string& floorIdentifier,
                   OBNCoordinate2D coordinate) {
    if (!building) return;
    // Here the geographic coordinate is kept as given and the cartesian one is derived from it.
    OBNCoordinateConverter converter(building->dimensions(), building->center(), building->rotation);
    *this = OBNPoint(coordinate, building->identifier.value_or(""), floorIdentifier,
                     converter.toCartesianCoordinate(coordinate));
}

// Building and floor keep their default "-1", since only the position is known.
OBNPoint::OBNPoint(OBNCoordinate2D coordinate)
    : isOutdoor(true), latitude(coordinate.latitude), longitude(coordinate.longitude) {}

OBNPoint::OBNPoint(OBNCoordinate2D coordinate, const std::string& buildingIdentifier) : OBNPoint(coordinate) {
    // Ties the point to a building while it stays outdoor, so distances from it use the geographic
    // coordinate.
    this->buildingIdentifier = buildingIdentifier;
}

float OBNPoint::distanceToPoint(const OBNPoint& other) const {
    // Neither building nor floor is compared, so the result is meaningful only for points that
    // share a building frame; points on two floors get their flat distance.
    if (isIndoor() && other.isIndoor()) {
        // A missing cartesian coordinate counts as the frame's origin (0, 0).
        double ownX = cartesianCoordinate ? cartesianCoordinate->x : 0.0;
        double ownY = cartesianCoordinate ? cartesianCoordinate->y : 0.0;
        double otherX = other.cartesianCoordinate ? other.cartesianCoordinate->x : 0.0;
        double otherY = other.cartesianCoordinate ? other.cartesianCoordinate->y : 0.0;
        // From (1, 1) to (7, 9) the differences are 6 and 8, giving 10.
        float dx = static_cast<float>(otherX - ownX);
        float dy = static_cast<float>(otherY - ownY);
        return std::sqrt(dx * dx + dy * dy);
    }
    // Also taken when just one point is indoor, as the geographic coordinate is the frame both
    // share. An unset latitude or longitude reads as 0.
    return static_cast<float>(OBNCoordinateUtil::distanceBetweenCoordinate(coordinate(), other.coordinate()));
}

std::string OBNPoint::description() const {
    std::string geographic = formatText("geograficalCoordinate: latitude: %.5f, longitude: %.5f ",
                                        coordinate().latitude, coordinate().longitude);
    // Outdoor points print this part alone; indoor ones put building, floor and cartesian values
    // before it.
    std::string info = geographic;
    if (isIndoor()) {
        std::string cartesian = cartesianCoordinate
                                    ? formatText("x: %.5f, y: %.5f", cartesianCoordinate->x, cartesianCoordinate->y)
                                    : std::string("(null)");
        info = formatText("buildingIdentifier: %s, floorIdentifier: %s, cartesianCoordinate: %s, %s",
                          buildingIdentifier.c_str(), floorIdentifier.c_str(), cartesian.c_str(), geographic.c_str());
    }
    return formatText("super: %s:: indoor?: %s, info: %s", defaultDescription("OBNPoint", this).c_str(),
                      isIndoor() ? "YES" : "NO", info.c_str());
}
