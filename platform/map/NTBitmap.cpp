#include "platform/map/NTBitmap.h"

#include <stdexcept>

namespace platform {

NTBitmap::NTBitmap(cairo_surface_t* surface) : surface_(surface) {
    if (!surface || cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS)
        throw std::invalid_argument("bitmap: no usable image surface");
    cairo_surface_reference(surface_);
}

NTBitmap::~NTBitmap() { cairo_surface_destroy(surface_); }

int NTBitmap::getWidth() const { return cairo_image_surface_get_width(surface_); }
int NTBitmap::getHeight() const { return cairo_image_surface_get_height(surface_); }

std::shared_ptr<NTBitmap> NTBitmap::getResizedBitmap(int width, int height) const {
    if (width < 1 || height < 1 || getWidth() < 1 || getHeight() < 1) return nullptr;
    cairo_surface_t* resized = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(resized);
    cairo_scale(cr, static_cast<double>(width) / getWidth(), static_cast<double>(height) / getHeight());
    cairo_set_source_surface(cr, surface_, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    auto bitmap = std::make_shared<NTBitmap>(resized);
    cairo_surface_destroy(resized);
    return bitmap;
}

}  // namespace platform
