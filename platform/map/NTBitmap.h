#pragma once
// A bitmap for markers: an interface-kit image's pixels (premultiplied ARGB32), drawn through a
// cairo surface over those same pixels.
#include <memory>

#include <cairo.h>

#include "platform/ui/Image.h"

namespace platform {

class NTBitmap {
public:
    // Shares the image's pixels; fails with std::invalid_argument for no image.
    explicit NTBitmap(ui::ImageRef image);
    // Copies the surface's pixels; fails with std::invalid_argument for a null or broken surface.
    explicit NTBitmap(cairo_surface_t* surface);
    ~NTBitmap();
    NTBitmap(const NTBitmap&) = delete;
    NTBitmap& operator=(const NTBitmap&) = delete;

    int getWidth() const { return image_->pixelWidth(); }
    int getHeight() const { return image_->pixelHeight(); }
    // A new bitmap scaled to the given pixels; nothing for a size below 1.
    std::shared_ptr<NTBitmap> getResizedBitmap(int width, int height) const;

    const ui::ImageRef& image() const { return image_; }
    // For drawing from only.
    cairo_surface_t* surface() const { return surface_; }

private:
    ui::ImageRef image_;
    cairo_surface_t* surface_;
};

}  // namespace platform
