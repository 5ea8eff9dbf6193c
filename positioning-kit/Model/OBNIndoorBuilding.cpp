/*
 * Places a building on the globe by handing its numbers to a converter that is built afresh for
 * each call. Most conversions first run lazyInitialization, which fills the scale and then the
 * bounds; boundsFromMap does not, and works with the caches as they stand. A cache counts as empty
 * while it is zero and nothing here resets one, so a change of latitude, size or rotation after
 * first use leaves the earlier values in place. The corner extremes and the server address are
 * worked out from the fields alone, without the converter.
 */
#include "Model/OBNIndoorBuilding.h"

#include <cmath>

#include "APIModels/OBNIndoorBuildingModel.h"

namespace {
// Exact comparison is enough here: (0, 0) is the value of a cache not yet filled, not the result
// of a calculation.
bool isZero(OBNCoordinate2D coordinate) { return coordinate.latitude == 0.0 && coordinate.longitude == 0.0; }

// Always returns at least one part: text without the separator comes back whole, and a trailing
// separator adds an empty last part. The separator must not be empty, or the loop would never
// advance.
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
    return OBNCoordinateConverter::lengthOfDegreeAtLatitudeInRadians(latitude * 0.017453292519943295);
}

OBNCoordinateConverter OBNIndoorBuilding::converter() const {
    // Halving a single-precision width in double precision gives the single-precision half.
    OBNCoordinateConverter converter;
    converter.dimensions = std::make_shared<OBNDimensions>(width.floatValue(), length.floatValue());
    converter.rotation = OBNAngle::initWithRadians(rotation.floatValue());
    converter.center = coordinate();
    converter.metersAtLatitude = metersAtLatitude;
    converter.boundsOfMap = boundsOfMap;
    return converter;
}

void OBNIndoorBuilding::lazyInitialization() {
    // The scale has to come before the bounds, because boundsFromMap copies it into its converter.
    if (metersAtLatitude.metersFrom1DegreeLatitude == 0.0 && metersAtLatitude.metersFrom1DegreeLongitude == 0.0)
        metersAtLatitude = lengthOfDegreeOfLatitudeAndLongitudeInMetersAtLatitude(coordinate().latitude);
    if (isZero(boundsOfMap.northEast)) boundsOfMap = boundsFromMap();
}

OBNBounds OBNIndoorBuilding::boundsFromMap() const { return converter().boundsFromMap(); }

OBNBounds OBNIndoorBuilding::bounds() {
    lazyInitialization();
    return boundsOfMap;
}

OBNBounds OBNIndoorBuilding::boundsFromMapRotated() {
    lazyInitialization();
    return converter().boundsFromMapRotated();
}

OBNBounds OBNIndoorBuilding::boundsRotated() {
    lazyInitialization();
    // Only the north-east corner is tested, so it alone decides whether the rotated bounds are
    // computed again.
    if (isZero(boundsOfMapRotated.northEast)) boundsOfMapRotated = boundsFromMapRotated();
    return boundsOfMapRotated;
}

OBNCoordinate2D OBNIndoorBuilding::coordinateFromPoint(double x, double y) {
    lazyInitialization();
    return converter().coordinateFromPoint(x, y);
}

std::pair<double, double> OBNIndoorBuilding::pointFromCoordinate(OBNCoordinate2D coordinate) {
    lazyInitialization();
    auto point = converter().toCartesianCoordinate(coordinate);
    return {point->x, point->y};
}

// Latitude and longitude are picked separately, so the result need not be a real corner: (1, 5)
// and (3, 9) give (3, 5).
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
    // The first corner seeds both extremes, so a null one gives (0, 0) even if later corners are
    // set; later nulls are just skipped.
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
    // Keeps what follows the first "//", or the whole text when there is none.
    std::string hostAndPort = slashParts.size() > 1 ? slashParts[1] : *server_url;
    auto colonParts = split(hostAndPort, ":");
    // Exactly one colon must remain: "host:80" gives host and 80, while "host" or "a:b:c" gives
    // nothing.
    if (colonParts.size() != 2) return std::nullopt;
    return std::map<std::string, std::string>{{"host", colonParts[0]}, {"port", colonParts[1]}};
}
