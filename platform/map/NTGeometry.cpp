/*
 * Grows bounds over positions or parts, and tests points against rings by counting the edges
 * crossed to one side.
 */
#include "platform/map/NTGeometry.h"

namespace platform {

namespace {
NTMapBounds boundsOf(const NTMapPosVector& poses) {
    NTMapBounds bounds;
    for (const auto& pos : poses) bounds.expandToContain(pos);
    return bounds;
}
}  // namespace

NTMapBounds NTLineGeometry::getBounds() const { return boundsOf(poses_); }
// Holes are left out, as they add nothing when they lie within the outer ring.
NTMapBounds NTPolygonGeometry::getBounds() const { return boundsOf(poses_); }

std::shared_ptr<NTPolygonGeometry> NTMultiPolygonGeometry::getGeometry(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= polygons_.size()) return nullptr;
    return polygons_[index];
}

NTMapBounds NTMultiPolygonGeometry::getBounds() const {
    NTMapBounds bounds;
    for (const auto& polygon : polygons_) bounds.expandToContain(polygon->getBounds());
    return bounds;
}

bool ringContains(const NTMapPosVector& ring, double x, double y) {
    const auto& p = ring.items();
    bool inside = false;
    // j trails i and starts at the last point, so the closing edge is tested even when the ring
    // does not repeat its first point.
    for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) {
        // Equal y values fail the first test, which also keeps the divisor from being zero. For
        // the square (0,0) to (4,4) and the point (1,2), only the edge at x = 4 toggles, so the
        // point is inside.
        if ((p[i].getY() > y) != (p[j].getY() > y) &&
            x < (p[j].getX() - p[i].getX()) * (y - p[i].getY()) / (p[j].getY() - p[i].getY()) + p[i].getX())
            inside = !inside;
    }
    return inside;
}

bool polygonContains(const NTPolygonGeometry& polygon, double x, double y) {
    if (polygon.getPoses().size() < 3 || !ringContains(polygon.getPoses(), x, y)) return false;
    for (const auto& hole : polygon.getHoles())
        if (hole.size() >= 3 && ringContains(hole, x, y)) return false;
    return true;
}

}  // namespace platform
