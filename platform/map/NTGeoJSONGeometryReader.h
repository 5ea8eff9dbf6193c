#pragma once
// Reads one GeoJSON geometry object ("type", "coordinates") into a geometry: Point, LineString,
// Polygon and MultiPolygon. Positions are WGS84 unless a target projection is set.
#include <memory>
#include <string>

#include "platform/map/NTGeometry.h"
#include "platform/map/NTProjection.h"

namespace platform {

class NTGeoJSONGeometryReader {
public:
    void setTargetProjection(std::shared_ptr<NTProjection> projection) { projection_ = std::move(projection); }
    std::shared_ptr<NTProjection> getTargetProjection() const { return projection_; }

    // Nothing for text that is not such a geometry (bad JSON, another type, a position that is not
    // two or three finite numbers, a ring of fewer than four positions).
    std::shared_ptr<NTGeometry> readGeometry(const std::string& geoJSON) const;

private:
    std::shared_ptr<NTProjection> projection_;
};

}  // namespace platform
