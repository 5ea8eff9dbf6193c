#pragma once
// A map projection: converts between WGS84 degrees (x longitude, y latitude) and its own
// coordinates, keeping z.
#include <string>

#include "platform/map/NTMapBounds.h"

namespace platform {

class NTProjection {
public:
    virtual ~NTProjection() = default;
    virtual NTMapPos fromWgs84(const NTMapPos& wgs84) const = 0;
    virtual NTMapPos toWgs84(const NTMapPos& pos) const = 0;
    virtual NTMapBounds getBounds() const = 0;
    virtual std::string getName() const = 0;

    NTMapPos fromLatLong(double lat, double lng) const { return fromWgs84({lng, lat}); }
    NTMapPos fromLat(double lat, double lng) const { return fromLatLong(lat, lng); }
};

}  // namespace platform

namespace platform {

// The position in another projection (unchanged between projections of one kind).
inline NTMapPos reproject(const NTMapPos& pos, const NTProjection& from, const NTProjection& to) {
    if (&from == &to || from.getName() == to.getName()) return pos;
    return to.fromWgs84(from.toWgs84(pos));
}

}  // namespace platform
