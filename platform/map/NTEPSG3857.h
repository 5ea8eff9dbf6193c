#pragma once
// Spherical Web Mercator (EPSG:3857) in metres, the map view's base projection.
#include "platform/map/NTProjection.h"

namespace platform {

class NTEPSG3857 : public NTProjection {
public:
    static constexpr double kEarthRadius = 6378137.0;
    // Half the width of the projected world, and the latitude where it becomes square.
    static constexpr double kHalfWorld = 20037508.342789244;
    static constexpr double kMaxLatitude = 85.0511287798066;

    NTMapPos fromWgs84(const NTMapPos& wgs84) const override;
    NTMapPos toWgs84(const NTMapPos& pos) const override;
    NTMapBounds getBounds() const override;
    std::string getName() const override { return "EPSG:3857"; }
};

}  // namespace platform
