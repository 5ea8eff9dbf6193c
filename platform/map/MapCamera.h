#pragma once
// Exact Web Mercator camera maths of a top-down view. At zoom z the world is 256 x 2^z points
// wide (a point is `scale` pixels); the focus position sits at the view's centre moved against the
// focus-point offset (the offset is the centre's place from the focus point), and the map is turned
// counter-clockwise by the rotation.
#include "platform/map/NTMapBounds.h"

namespace platform {

struct MapCamera {
    double width = 0, height = 0;  // pixels
    double scale = 1;              // pixels per point
    NTMapPos focus;                // Web Mercator metres
    double zoom = 0;
    double rotation = 0;      // degrees
    NTScreenPos focusOffset;  // pixels

    double pixelsPerMetre() const;
    NTScreenPos focusPoint() const;
    NTScreenPos toScreen(const NTMapPos& pos) const;
    NTMapPos toMap(const NTScreenPos& pos) const;  // z = 0
    // The map area the view shows (its rotated corners' bounds).
    NTMapBounds visibleBounds() const;

    // The zoom at which `bounds` just fits into `screen` at this rotation, and the focus that puts
    // the bounds' centre at the screen bounds' centre (from that zoom).
    static double zoomToFit(const MapCamera& camera, const NTMapBounds& bounds, const NTScreenBounds& screen);
    NTMapPos focusToCentre(const NTMapBounds& bounds, const NTScreenBounds& screen) const;
};

}  // namespace platform
