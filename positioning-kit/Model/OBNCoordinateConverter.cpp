/*
 * Converts positions and angles between WGS84 degrees and a building's frame in metres. The
 * constructor first finds how long a degree is at the building's centre, then lays an unrotated
 * box around that centre. Both position conversions measure from the south-west corner of that box
 * and turn about the middle of the building by its rotation. The angle conversions use the
 * rotation alone.
 */
#include "Model/OBNCoordinateConverter.h"

#include <cmath>
#include <cstdint>
#include <numbers>

namespace {
// An exact 0, 0 corner marks bounds that have not been computed yet.
bool isZero(OBNCoordinate2D coordinate) { return coordinate.latitude == 0.0 && coordinate.longitude == 0.0; }
}  // namespace

OBNCoordinateConverter::OBNCoordinateConverter() : dimensions(std::make_shared<OBNDimensions>()) {}

OBNCoordinateConverter::OBNCoordinateConverter(std::shared_ptr<OBNDimensions> dimensions, OBNCoordinate2D center,
                                               std::shared_ptr<OBNAngle> rotation)
    : OBNCoordinateConverter() {
    this->dimensions = std::move(dimensions);
    this->center = center;
    this->rotation = std::move(rotation);
    // This must come before the bounds, because boundsFromMap() divides by these lengths.
    if (metersAtLatitude.metersFrom1DegreeLatitude == 0.0 && metersAtLatitude.metersFrom1DegreeLongitude == 0.0)
        metersAtLatitude = lengthOfDegreeOfLatitudeAndLongitudeInMetersAtLatitude(center.latitude);
    if (isZero(boundsOfMap.northEast)) boundsOfMap = boundsFromMap();
}

OBNMetersAtLatitude OBNCoordinateConverter::lengthOfDegreeOfLatitudeAndLongitudeInMetersAtLatitude(double latitude) {
    return lengthOfDegreeAtLatitudeInRadians(latitude * std::numbers::pi / 180.0);
}

// Takes the latitude in radians and evaluates a cosine series for each direction. At the equator
// every cosine is 1, giving about 110574.27 m per degree of latitude and 111319.46 m per degree of
// longitude.
OBNMetersAtLatitude OBNCoordinateConverter::lengthOfDegreeAtLatitudeInRadians(double p) {
    OBNMetersAtLatitude meters;
    meters.metersFrom1DegreeLatitude =
        111132.92 - 559.82 * std::cos(2 * p) + 1.175 * std::cos(4 * p) - 0.0023 * std::cos(6 * p);
    meters.metersFrom1DegreeLongitude = 111412.84 * std::cos(p) - 93.5 * std::cos(3 * p) + 0.118 * std::cos(5 * p);
    return meters;
}

OBNBounds OBNCoordinateConverter::boundsFromMap() const {
    // Half the building's height in degrees: 100 m at the equator gives 50 / 110574.27, about
    // 0.00045.
    double halfLatitude = (height() * 0.5) / metersAtLatitude.metersFrom1DegreeLatitude;
    // The cosine of the degree value itself, taken as radians, as the original conversion does.
    double halfLongitude = (width() * 0.5) / (std::cos(halfLatitude) * metersAtLatitude.metersFrom1DegreeLongitude);
    OBNBounds bounds;
    bounds.southWest = {center.latitude - halfLatitude, center.longitude - halfLongitude};
    bounds.southEast = {center.latitude - halfLatitude, center.longitude + halfLongitude};
    bounds.northEast = {center.latitude + halfLatitude, center.longitude + halfLongitude};
    bounds.northWest = {center.latitude + halfLatitude, center.longitude - halfLongitude};
    return bounds;
}

OBNBounds OBNCoordinateConverter::boundsFromMapRotated() const {
    OBNBounds bounds;
    bounds.southWest = coordinateFromPoint(width(), 0);
    bounds.southEast = coordinateFromPoint(0, 0);
    bounds.northEast = coordinateFromPoint(0, height());
    bounds.northWest = coordinateFromPoint(width(), height());
    return bounds;
}

OBNBounds OBNCoordinateConverter::boundsRotated() {
    // Computed on first use and then kept, which is why this method is not const.
    if (isZero(boundsOfMapRotated.northEast)) boundsOfMapRotated = boundsFromMapRotated();
    return boundsOfMapRotated;
}

OBNCoordinate2D OBNCoordinateConverter::toLocationCoordinate(const OBNCartesianCoordinate& coordinate) const {
    return coordinateFromPoint(coordinate.x, coordinate.y);
}

// Rotates a point about the building's middle, clockwise for a positive rotation, then turns
// metres into degrees. With width 20, height 10 and a rotation of 90 degrees, (20, 5) has u = 10
// and v = 0, so east is 10 and north is -5. The middle (10, 5) stays put at any rotation.
OBNCoordinate2D OBNCoordinateConverter::coordinateFromPoint(double x, double y) const {
    double theta = rotationRadians();
    double halfWidth = width() / 2, halfHeight = height() / 2;
    double u = x - halfWidth, v = y - halfHeight;
    double east = halfWidth + u * std::cos(theta) + v * std::sin(theta);
    double north = halfHeight - u * std::sin(theta) + v * std::cos(theta);
    // The offsets are added to the unrotated corner, since the rotation is already contained in
    // east and north.
    return {boundsOfMap.southWest.latitude + north / metersAtLatitude.metersFrom1DegreeLatitude,
            boundsOfMap.southWest.longitude + east / metersAtLatitude.metersFrom1DegreeLongitude};
}

// Applies the opposite rotation to coordinateFromPoint(): with the same building, east 10 and
// north -5 lead back to (20, 5), apart from the small cosine factor below.
std::shared_ptr<OBNCartesianCoordinate> OBNCoordinateConverter::toCartesianCoordinate(
    OBNCoordinate2D coordinate) const {
    double theta = rotationRadians();
    double dLat = coordinate.latitude - boundsOfMap.southWest.latitude;
    double dLon = coordinate.longitude - boundsOfMap.southWest.longitude;
    // This direction alone carries the cosine of the degree difference, so a round trip is not exact.
    double east = dLon * metersAtLatitude.metersFrom1DegreeLongitude * std::cos(dLat);
    double north = dLat * metersAtLatitude.metersFrom1DegreeLatitude;
    // The pivot is rounded to single precision here but not in coordinateFromPoint(), so sizes
    // that float cannot hold exactly add a tiny difference.
    double cx = static_cast<double>(static_cast<float>(width())) / 2;
    double cy = static_cast<double>(static_cast<float>(height())) / 2;
    double x = cx + (east - cx) * std::cos(theta) - (north - cy) * std::sin(theta);
    double y = cy + (east - cx) * std::sin(theta) + (north - cy) * std::cos(theta);
    return std::make_shared<OBNCartesianCoordinate>(x, y);
}

// Subtracting from the rotation is its own inverse, so toCartesianAngle() can share the formula:
// with rotation 0.5, 0.2 becomes 0.3 and 0.3 becomes 0.2. The result is not wrapped.
std::shared_ptr<OBNAngle> OBNCoordinateConverter::toAngle(const OBNAngle& angle) const {
    return OBNAngle::initWithRadians(rotationRadians() - angle.angle);
}

std::shared_ptr<OBNAngle> OBNCoordinateConverter::toCartesianAngle(const OBNAngle& angle) const {
    return OBNAngle::initWithRadians(rotationRadians() - angle.angle);
}

float OBNCoordinateConverter::angleFromYaw(float yaw) const { return rotationRadians() - yaw; }

// Turns a clockwise bearing from north into a counterclockwise angle from the x axis, in whole
// degrees from 0 to 359. A null rotation counts as 0.
std::shared_ptr<OBNAngle> OBNCoordinateConverter::convertBearingToCartesianAngle(const OBNAngle& bearing) const {
    float rotationDegrees = rotation ? rotation->degrees() : 0.0f;
    float sum = (-bearing.degrees() - rotationDegrees) + 90.0f;
    if (!std::isfinite(sum)) sum = 0.0f;  // keeps the integer cast below defined
    // The cast drops the fraction towards zero, so -120.7 becomes -120.
    int32_t whole = static_cast<int32_t>(sum);
    whole = whole % 360;
    // The remainder keeps its sign in C++, so a turn is added before the second one: bearing 180
    // with rotation 30 gives -120, then 240.
    whole = (whole + 360) % 360;
    return OBNAngle::initWithDegrees(whole);
}

// Hands out a copy, so callers cannot resize the converter through it.
std::shared_ptr<OBNDimensions> OBNCoordinateConverter::getDimensions() const {
    return std::make_shared<OBNDimensions>(width(), height());
}
