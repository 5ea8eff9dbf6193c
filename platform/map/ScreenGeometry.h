#pragma once
// Where elements lie on screen, shared by drawing and click tests.
#include <cmath>
#include <vector>

#include "platform/map/MapCamera.h"
#include "platform/map/NTVectorElements.h"

namespace platform {

struct ScreenBox {
    double centreX, centreY, width, height;
    bool contains(const NTScreenPos& pos) const {
        return std::abs(pos.getX() - centreX) <= width / 2 && std::abs(pos.getY() - centreY) <= height / 2;
    }
};

// The marker's bitmap (or disc) on screen, its anchor on `at`.
ScreenBox markerBox(const NTMarkerStyle& style, const NTScreenPos& at, double scale);
// The area that takes the marker's clicks: its click size, when set, around the same centre.
ScreenBox markerClickBox(const NTMarkerStyle& style, const NTScreenPos& at, double scale);
// A text's box, from the font size and an average glyph width.
ScreenBox textBox(const NTText& text, const NTScreenPos& at, double scale);
double distanceToPolyline(const std::vector<NTScreenPos>& line, const NTScreenPos& pos);

}  // namespace platform
