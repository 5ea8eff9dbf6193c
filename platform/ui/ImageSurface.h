#pragma once
// Images and cairo image surfaces hold the same pixels (premultiplied ARGB32, one 32-bit word each);
// these two functions are the way between them.
#include <cairo.h>

#include "platform/ui/Image.h"

namespace platform::ui {

// Copies any image surface into a new image (opaque formats gain full alpha); nothing for a null or
// broken surface.
ImageRef imageFromSurface(cairo_surface_t* surface, double scale = 1);

// A surface over the image's own pixels, without copying; it keeps the image alive until destroyed.
// Only for drawing from: images do not change. An error surface for no image.
cairo_surface_t* surfaceOfImage(ImageRef image);

}  // namespace platform::ui
