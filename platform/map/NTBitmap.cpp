/*
 * Ties an interface-kit image to a cairo surface over its pixels and owns both; building from a
 * surface first makes an image, then takes the same route and checks.
 */
#include "platform/map/NTBitmap.h"

#include <stdexcept>

#include "platform/ui/ImageSurface.h"

namespace platform {
namespace {
ui::ImageRef imageOf(cairo_surface_t* surface) {
    ui::ImageRef image = ui::imageFromSurface(surface);
    if (!image) throw std::invalid_argument("bitmap: no usable image surface");
    return image;
}
}  // namespace

NTBitmap::NTBitmap(ui::ImageRef image) : image_(std::move(image)) {
    if (!image_) throw std::invalid_argument("bitmap: no image");
    surface_ = ui::surfaceOfImage(image_);
    // The destructor does not run when a constructor throws, so the surface is released here.
    if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface_);
        throw std::invalid_argument("bitmap: the image has no usable pixels");
    }
}

NTBitmap::NTBitmap(cairo_surface_t* surface) : NTBitmap(imageOf(surface)) {}

NTBitmap::~NTBitmap() { cairo_surface_destroy(surface_); }

std::shared_ptr<NTBitmap> NTBitmap::getResizedBitmap(int width, int height) const {
    // Sizes divide below, so an empty side on either bitmap ends here.
    if (width < 1 || height < 1 || getWidth() < 1 || getHeight() < 1) return nullptr;
    cairo_surface_t* resized = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(resized);
    cairo_scale(cr, static_cast<double>(width) / getWidth(), static_cast<double>(height) / getHeight());
    cairo_set_source_surface(cr, surface_, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    // The new bitmap has its own copy of the pixels, so the scratch surface is released
    // afterwards.
    auto bitmap = std::make_shared<NTBitmap>(resized);
    cairo_surface_destroy(resized);
    return bitmap;
}

}  // namespace platform
