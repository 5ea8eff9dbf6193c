#include "Model/OBNIndoorBuilding.h"

#include <cmath>

#include "APIModels/OBNIndoorBuildingModel.h"

namespace {
bool isZero(OBNCoordinate2D coordinate) { return coordinate.latitude == 0.0 && coordinate.longitude == 0.0; }

std::vector<std::string> split(const std::string& text, const std::string& separator) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t found; (found = text.find(separator, start)) != std::string::npos; start = found + separator.size())
        parts.push_back(text.substr(start, found - start));
    parts.push_back(text.substr(start));
    return parts;
}
}  // namespace

OBNMetersAtLatitude OBNIndoorBuilding::lengthOfDegreeOfLatitudeAndLongitudeInMetersAtLatitude(double latitude) {
    double p = latitude * 0.017453292519943295;
    OBNMetersAtLatitude meters;
    meters.metersFrom1DegreeLatitude =
        111132.92 - 559.82 * std::cos(2 * p) + 1.175 * std::cos(4 * p) - 0.0023 * std::cos(6 * p);
    meters.metersFrom1DegreeLongitude = 111412.84 * std::cos(p) - 93.5 * std::cos(3 * p) + 0.118 * std::cos(5 * p);
    return meters;
}

void OBNIndoorBuilding::lazyInitialization() {
    if (metersAtLatitude.metersFrom1DegreeLatitude == 0.0 && metersAtLatitude.metersFrom1DegreeLongitude == 0.0)
        metersAtLatitude = lengthOfDegreeOfLatitudeAndLongitudeInMetersAtLatitude(coordinate().latitude);
    if (isZero(boundsOfMap.northEast)) boundsOfMap = boundsFromMap();
}

OBNBounds OBNIndoorBuilding::boundsFromMap() const {
    float halfHeight = length.floatValue() * 0.5f;
    float halfWidth = width.floatValue() * 0.5f;
    OBNCoordinate2D center = coordinate();
    double halfLatitude = halfHeight / metersAtLatitude.metersFrom1DegreeLatitude;
    double halfLongitude = halfWidth / (std::cos(halfLatitude) * metersAtLatitude.metersFrom1DegreeLongitude);
    OBNBounds bounds;
    bounds.southWest = {center.latitude - halfLatitude, center.longitude - halfLongitude};
    bounds.southEast = {center.latitude - halfLatitude, center.longitude + halfLongitude};
    bounds.northEast = {center.latitude + halfLatitude, center.longitude + halfLongitude};
    bounds.northWest = {center.latitude + halfLatitude, center.longitude - halfLongitude};
    return bounds;
}

OBNBounds OBNIndoorBuilding::bounds() {
    lazyInitialization();
    return boundsOfMap;
}

OBNBounds OBNIndoorBuilding::boundsFromMapRotated() {
    double w = width.floatValue(), h = length.floatValue();
    OBNBounds bounds;
    bounds.southWest = coordinateFromPoint(w, 0);
    bounds.southEast = coordinateFromPoint(0, 0);
    bounds.northEast = coordinateFromPoint(0, h);
    bounds.northWest = coordinateFromPoint(w, h);
    return bounds;
}

OBNBounds OBNIndoorBuilding::boundsRotated() {
    lazyInitialization();
    if (isZero(boundsOfMapRotated.northEast)) boundsOfMapRotated = boundsFromMapRotated();
    return boundsOfMapRotated;
}

OBNCoordinate2D OBNIndoorBuilding::coordinateFromPoint(double x, double y) {
    lazyInitialization();
    double theta = rotation.floatValue();
    double halfWidth = width.floatValue() * 0.5f, halfHeight = length.floatValue() * 0.5f;
    double u = x - halfWidth, v = y - halfHeight;
    double east = halfWidth + u * std::cos(theta) + v * std::sin(theta);
    double north = halfHeight - u * std::sin(theta) + v * std::cos(theta);
    return {boundsOfMap.southWest.latitude + north / metersAtLatitude.metersFrom1DegreeLatitude,
            boundsOfMap.southWest.longitude + east / metersAtLatitude.metersFrom1DegreeLongitude};
}

std::pair<double, double> OBNIndoorBuilding::pointFromCoordinate(OBNCoordinate2D coordinate) {
    lazyInitialization();
    double theta = rotation.floatValue();
    double dLat = coordinate.latitude - boundsOfMap.southWest.latitude;
    double dLon = coordinate.longitude - boundsOfMap.southWest.longitude;
    double east = dLon * metersAtLatitude.metersFrom1DegreeLongitude * std::cos(dLat);
    double north = dLat * metersAtLatitude.metersFrom1DegreeLatitude;
    double cx = width.floatValue() * 0.5f, cy = length.floatValue() * 0.5f;
    return {cx + (east - cx) * std::cos(theta) - (north - cy) * std::sin(theta),
            cy + (east - cx) * std::sin(theta) + (north - cy) * std::cos(theta)};
}

OBNCoordinate2D OBNIndoorBuilding::nortEast() const {
    // Without corners there is no extreme: (0, 0).
    if (corners.empty() || !corners.front()) return {};
    float latitude = corners.front()->latitude.floatValue();
    float longitude = corners.front()->longitude.floatValue();
    for (const auto& corner : corners) {
        if (!corner) continue;
        latitude = std::fmax(latitude, corner->latitude.floatValue());
        longitude = std::fmin(longitude, corner->longitude.floatValue());
    }
    return {latitude, longitude};
}

OBNCoordinate2D OBNIndoorBuilding::southWest() const {
    if (corners.empty() || !corners.front()) return {};
    float latitude = corners.front()->latitude.floatValue();
    float longitude = corners.front()->longitude.floatValue();
    for (const auto& corner : corners) {
        if (!corner) continue;
        latitude = std::fmin(latitude, corner->latitude.floatValue());
        longitude = std::fmax(longitude, corner->longitude.floatValue());
    }
    return {latitude, longitude};
}

bool OBNIndoorBuilding::hasValidModel() const { return model && model->isValid(); }

std::optional<std::map<std::string, std::string>> OBNIndoorBuilding::hostAndPortFromServerURL() const {
    if (!server_url) return std::nullopt;
    auto slashParts = split(*server_url, "//");
    std::string hostAndPort = slashParts.size() > 1 ? slashParts[1] : *server_url;
    auto colonParts = split(hostAndPort, ":");
    if (colonParts.size() != 2) return std::nullopt;
    return std::map<std::string, std::string>{{"host", colonParts[0]}, {"port", colonParts[1]}};
}
