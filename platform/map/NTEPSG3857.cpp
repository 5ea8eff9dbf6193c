/*
 * Converts between degrees and metres on a sphere: x is linear in longitude, y follows the
 * Mercator log-tangent formula, and z passes through unchanged both ways.
 */
#include "platform/map/NTEPSG3857.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace platform {

namespace {
constexpr double kDegree = std::numbers::pi / 180.0;
}

NTMapPos NTEPSG3857::fromWgs84(const NTMapPos& wgs84) const {
    // Latitudes past the square world's edge would run off to infinity at the poles.
    double latitude = std::clamp(wgs84.getY(), -kMaxLatitude, kMaxLatitude);
    // Longitude is neither clamped nor wrapped, so 190 degrees lands beyond kHalfWorld.
    double x = kEarthRadius * wgs84.getX() * kDegree;
    double y = kEarthRadius * std::log(std::tan(std::numbers::pi / 4 + latitude * kDegree / 2));
    return {x, y, wgs84.getZ()};
}

NTMapPos NTEPSG3857::toWgs84(const NTMapPos& pos) const {
    double longitude = pos.getX() / kEarthRadius / kDegree;
    // Undoes the log-tangent: y = 0 gives 2 * atan(1) - pi / 2, latitude 0.
    double latitude = (2 * std::atan(std::exp(pos.getY() / kEarthRadius)) - std::numbers::pi / 2) / kDegree;
    return {longitude, latitude, pos.getZ()};
}

NTMapBounds NTEPSG3857::getBounds() const { return {{-kHalfWorld, -kHalfWorld}, {kHalfWorld, kHalfWorld}}; }

}  // namespace platform
