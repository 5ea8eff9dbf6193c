#pragma once
// Draws a map view as the camera shows it: the style set's background, then each shown layer in
// list order (vector tiles styled by their CartoCSS, vector elements with clusters), into a cairo
// image of the view's pixel size.
#include <cairo.h>

#include <memory>
#include <string>

#include "platform/map/NTBitmap.h"
#include "platform/map/NTMapView.h"

namespace platform {

class MapRenderer {
public:
    // Draws on the kit's queue (cluster builders run there) and waits for the picture.
    static std::shared_ptr<NTBitmap> render(const NTMapView& view);
    // Draws the view onto the target in the view's area (in the target's user units) without a
    // picture of its own, when that gives the pixels of painting its picture there; false, and
    // nothing drawn, otherwise.
    static bool drawInPlace(const NTMapView& view, cairo_t* target, ui::Rect area);
    // Throws std::runtime_error when the file cannot be written.
    static void writePNG(const NTBitmap& bitmap, const std::string& path);
};

}  // namespace platform
