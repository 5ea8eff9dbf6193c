#pragma once
// Geometries of vector elements and of the GeoJSON reader, in one projection's coordinates.
#include <memory>
#include <vector>

#include "platform/map/NTMapBounds.h"
#include "platform/map/NTVector.h"

namespace platform {

using NTMapPosVector = NTVector<NTMapPos>;

class NTGeometry {
public:
    virtual ~NTGeometry() = default;
    virtual NTMapBounds getBounds() const = 0;
    // The centre of the bounds.
    NTMapPos getCenterPos() const { return getBounds().getCenter(); }
};

class NTPointGeometry : public NTGeometry {
public:
    explicit NTPointGeometry(const NTMapPos& pos) : pos_(pos) {}
    const NTMapPos& getPos() const { return pos_; }
    NTMapBounds getBounds() const override { return {pos_, pos_}; }

private:
    NTMapPos pos_;
};

class NTLineGeometry : public NTGeometry {
public:
    explicit NTLineGeometry(NTMapPosVector poses) : poses_(std::move(poses)) {}
    const NTMapPosVector& getPoses() const { return poses_; }
    NTMapBounds getBounds() const override;

private:
    NTMapPosVector poses_;
};

class NTPolygonGeometry : public NTGeometry {
public:
    explicit NTPolygonGeometry(NTMapPosVector outer, std::vector<NTMapPosVector> holes = {})
        : poses_(std::move(outer)), holes_(std::move(holes)) {}
    // The outer ring.
    const NTMapPosVector& getPoses() const { return poses_; }
    const std::vector<NTMapPosVector>& getHoles() const { return holes_; }
    NTMapBounds getBounds() const override;

private:
    NTMapPosVector poses_;
    std::vector<NTMapPosVector> holes_;
};

class NTMultiPolygonGeometry : public NTGeometry {
public:
    explicit NTMultiPolygonGeometry(std::vector<std::shared_ptr<NTPolygonGeometry>> polygons)
        : polygons_(std::move(polygons)) {}
    int getGeometryCount() const { return static_cast<int>(polygons_.size()); }
    // Nothing outside the list.
    std::shared_ptr<NTPolygonGeometry> getGeometry(int index) const;
    NTMapBounds getBounds() const override;

private:
    std::vector<std::shared_ptr<NTPolygonGeometry>> polygons_;
};

// Whether the point lies inside the ring (even-odd rule); needs at least three points.
bool ringContains(const NTMapPosVector& ring, double x, double y);
// Whether the point lies inside the polygon's outer ring and outside its holes (even-odd rule).
bool polygonContains(const NTPolygonGeometry& polygon, double x, double y);

}  // namespace platform
