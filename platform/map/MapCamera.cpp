#include "platform/map/MapCamera.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "platform/map/NTEPSG3857.h"

namespace platform {

namespace {
constexpr double kTilePoints = 256;
double radians(double degrees) { return degrees * std::numbers::pi / 180; }
}  // namespace

double MapCamera::pixelsPerMetre() const {
    return kTilePoints * scale * std::exp2(zoom) / (2 * NTEPSG3857::kHalfWorld);
}

// The offset is how far the view's centre lies from the focus point: (0, -100) shows the focus 100
// pixels below the centre, as a follow mode puts the user low to show the way ahead.
NTScreenPos MapCamera::focusPoint() const { return {width / 2 - focusOffset.getX(), height / 2 - focusOffset.getY()}; }

NTScreenPos MapCamera::toScreen(const NTMapPos& pos) const {
    double k = pixelsPerMetre(), c = std::cos(radians(rotation)), s = std::sin(radians(rotation));
    double dx = (pos.getX() - focus.getX()) * k, dy = (pos.getY() - focus.getY()) * k;
    NTScreenPos centre = focusPoint();
    return {centre.getX() + dx * c - dy * s, centre.getY() - (dx * s + dy * c)};
}

NTMapPos MapCamera::toMap(const NTScreenPos& pos) const {
    double k = pixelsPerMetre(), c = std::cos(radians(rotation)), s = std::sin(radians(rotation));
    NTScreenPos centre = focusPoint();
    double rx = pos.getX() - centre.getX(), ry = centre.getY() - pos.getY();
    return {focus.getX() + (rx * c + ry * s) / k, focus.getY() + (-rx * s + ry * c) / k};
}

NTMapBounds MapCamera::visibleBounds() const {
    NTMapBounds bounds;
    for (auto corner : {NTScreenPos{0, 0}, NTScreenPos{width, 0}, NTScreenPos{0, height}, NTScreenPos{width, height}})
        bounds.expandToContain(toMap(corner));
    return bounds;
}

double MapCamera::zoomToFit(const MapCamera& camera, const NTMapBounds& bounds, const NTScreenBounds& screen) {
    double c = std::abs(std::cos(radians(camera.rotation))), s = std::abs(std::sin(radians(camera.rotation)));
    NTMapVec size = bounds.getDelta();
    double across = size.x * c + size.y * s, down = size.x * s + size.y * c;  // on screen, in metres
    double fit = std::min(across > 0 ? screen.getWidth() / across : std::numeric_limits<double>::infinity(),
                          down > 0 ? screen.getHeight() / down : std::numeric_limits<double>::infinity());
    return std::log2(fit * 2 * NTEPSG3857::kHalfWorld / (kTilePoints * camera.scale));
}

NTMapPos MapCamera::focusToCentre(const NTMapBounds& bounds, const NTScreenBounds& screen) const {
    MapCamera there = *this;
    there.focus = bounds.getCenter();
    // The camera maps affinely: shifting the focus by the gap between the two screen points
    // moves the bounds' centre from the focus point to the screen bounds' centre.
    NTMapVec gap = there.toMap(there.focusPoint()) - there.toMap(screen.getCenter());
    NTMapPos centre = bounds.getCenter();
    return {centre.getX() + gap.x, centre.getY() + gap.y, 0};
}

}  // namespace platform
