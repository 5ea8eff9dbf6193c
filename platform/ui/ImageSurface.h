#pragma once
// Images and cairo image surfaces hold the same pixels (premultiplied ARGB32, one 32-bit word each);
// these two functions are the way between them.
#include <cairo.h>

#include <cstdint>
#include <vector>

#include "platform/ui/Image.h"

namespace platform::ui {

// Copies any image surface into a new image (opaque formats gain full alpha); nothing for a null or
// broken surface.
ImageRef imageFromSurface(cairo_surface_t* surface, double scale = 1);

// A blank, fully transparent ARGB32 picture drawn through `surface()` straight into the pixels the
// image will hold, so taking the image copies nothing.
class ImageCanvas {
public:
    // Fails with std::invalid_argument for a negative size.
    ImageCanvas(int width, int height);
    ~ImageCanvas();
    ImageCanvas(const ImageCanvas&) = delete;
    ImageCanvas& operator=(const ImageCanvas&) = delete;

    cairo_surface_t* surface() const { return surface_; }
    // Ends the drawing; the canvas draws nothing after it.
    ImageRef takeImage(double scale = 1);

private:
    int width_;
    int height_;
    std::vector<std::uint32_t> pixels_;
    cairo_surface_t* surface_;
};

// A surface over the image's own pixels, without copying; it keeps the image alive until destroyed.
// Only for drawing from: images do not change. An error surface for no image.
cairo_surface_t* surfaceOfImage(ImageRef image);

}  // namespace platform::ui
