/*
 * Decides whether a beacon or a coordinate belongs to a region, and measures distances along the
 * ellipsoid.
 */
#include "platform/sensors/LocationTypes.h"

#include <algorithm>
#include <cctype>

#include "platform/sensors/Geodesy.h"

namespace platform {

namespace {
std::string upperCased(std::string text) {
    // Taking unsigned char matters: std::toupper is undefined for negative values other than EOF.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
    return text;
}
}  // namespace

double Location::distanceFrom(const Location& other) const { return geodesicDistance(coordinate, other.coordinate); }

BeaconRegion::BeaconRegion(std::string uuid, std::string identifier, std::optional<std::uint16_t> major,
                           std::optional<std::uint16_t> minor)
    : uuid(upperCased(std::move(uuid))), identifier(std::move(identifier)), major(major), minor(minor) {}

bool CircularRegion::contains(const LocationCoordinate2D& coordinate) const {
    return geodesicDistance(center, coordinate) <= radius;
}

bool Beacon::belongsTo(const BeaconRegion& region) const {
    // The region's UUID was upper-cased by its constructor, so only the beacon's needs it here. A
    // missing major or minor matches any number.
    return upperCased(uuid) == region.uuid && (!region.major || *region.major == major) &&
           (!region.minor || *region.minor == minor);
}

}  // namespace platform
