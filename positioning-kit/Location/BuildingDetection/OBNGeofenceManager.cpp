#include "Location/BuildingDetection/OBNGeofenceManager.h"

// Boost.Geometry 1.74 includes one of Boost's own deprecated headers; nothing here uses it.
#define BOOST_ALLOW_DEPRECATED_HEADERS
#include <boost/geometry/algorithms/covered_by.hpp>
#include <boost/geometry/geometries/point_xy.hpp>
#include <boost/geometry/geometries/ring.hpp>

namespace {

namespace bg = boost::geometry;
using PlanePoint = bg::model::d2::point_xy<double>;
// Open ring: the last point joins the first without being repeated.
using OpenRing = bg::model::ring<PlanePoint, true, false>;

PlanePoint planePoint(const OBNCoordinate2D& coordinate) { return {coordinate.longitude, coordinate.latitude}; }

}  // namespace

bool OBNGeofenceManager::isCoordinate(const OBNCoordinate2D& coordinate, const std::vector<OBNCoordinate2D>& polygon) {
    if (polygon.empty()) return false;
    OpenRing ring;
    for (const auto& corner : polygon) ring.push_back(planePoint(corner));
    // Boost's winding strategy counts signed crossings (non-zero rule) and places the boundary
    // inside, whichever way the path turns.
    return bg::covered_by(planePoint(coordinate), ring);
}

bool OBNGeofenceManager::isPointInsideGeofence(const OBNPoint& point, const OBNGeofence& geofence) const {
    if (!point.latitude || !point.longitude) return false;
    std::vector<OBNCoordinate2D> polygon;
    for (const auto& corner : geofence.polygonPoints) {
        if (corner) polygon.push_back(corner->coordinate());
    }
    return isCoordinate(point.coordinate(), polygon);
}

std::vector<bool> OBNGeofenceManager::isPointInsideGeofences(
    const OBNPoint& point, const std::vector<std::shared_ptr<OBNGeofence>>& geofences) const {
    std::vector<bool> inside;
    for (const auto& geofence : geofences) inside.push_back(geofence && isPointInsideGeofence(point, *geofence));
    return inside;
}

std::vector<bool> OBNGeofenceManager::isPointOutsideGeofences(
    const OBNPoint& point, const std::vector<std::shared_ptr<OBNGeofence>>& geofences) const {
    std::vector<bool> outside;
    for (bool inside : isPointInsideGeofences(point, geofences)) outside.push_back(!inside);
    return outside;
}
