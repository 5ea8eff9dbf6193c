/*
 * Turns a style and a screen position into the box a marker or text covers, and measures how far a
 * point lies from a drawn line. Sizes are multiplied by scale here, while the position is used as
 * given.
 */
#include "platform/map/ScreenGeometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace platform {

ScreenBox markerBox(const NTMarkerStyle& style, const NTScreenPos& at, double scale) {
    double width = style.size * scale;
    // The height follows the bitmap's proportions: size 20 at scale 2 with a 100 x 50 bitmap gives
    // 40 x 20. Without a bitmap, or with one of zero width, which would divide by zero, the box is
    // square.
    double height = style.bitmap && style.bitmap->getWidth() > 0
                        ? width * style.bitmap->getHeight() / style.bitmap->getWidth()
                        : width;
    // Anchor 0 centres the box on the position; anchorX 1 with width 40 puts the centre 20 lower
    // in x.
    return {at.getX() - style.anchorX * width / 2, at.getY() + style.anchorY * height / 2, width, height};
}

ScreenBox markerClickBox(const NTMarkerStyle& style, const NTScreenPos& at, double scale) {
    ScreenBox box = markerBox(style, at, scale);
    if (style.clickSize > 0) box.width = box.height = style.clickSize * scale;
    return box;
}

ScreenBox textBox(const NTText& text, const NTScreenPos& at, double scale) {
    const NTTextStyle& style = *text.getStyle();
    double height = style.fontSize * scale;
    double width = 0.6 * height * static_cast<double>(text.getText().size());
    return {at.getX() - style.anchorX * width / 2, at.getY() + style.anchorY * height / 2, width, height};
}

double distanceToPolyline(const std::vector<NTScreenPos>& line, const NTScreenPos& pos) {
    double best = std::numeric_limits<double>::infinity();
    for (size_t i = 0; i + 1 < line.size(); ++i) {
        double ax = line[i].getX(), ay = line[i].getY(), dx = line[i + 1].getX() - ax, dy = line[i + 1].getY() - ay;
        double squared = dx * dx + dy * dy;
        // Clamping keeps the nearest point between the segment's ends. A segment of zero length is
        // measured from its start, avoiding a division by zero. Fewer than two points leave the
        // result infinite.
        double t = squared > 0 ? std::clamp(((pos.getX() - ax) * dx + (pos.getY() - ay) * dy) / squared, 0.0, 1.0) : 0;
        best = std::min(best, std::hypot(ax + dx * t - pos.getX(), ay + dy * t - pos.getY()));
    }
    return best;
}

}  // namespace platform
