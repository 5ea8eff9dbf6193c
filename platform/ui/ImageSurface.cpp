#include "platform/ui/ImageSurface.h"

#include <cstring>

namespace platform::ui {
namespace {
const cairo_user_data_key_t kImageKey{};
}  // namespace

ImageRef imageFromSurface(cairo_surface_t* surface, double scale) {
    if (!surface || cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS ||
        cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE)
        return nullptr;
    const int width = cairo_image_surface_get_width(surface);
    const int height = cairo_image_surface_get_height(surface);
    // Painting into an ARGB32 surface does any format change; rows are then packed without padding.
    cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* context = cairo_create(target);
    cairo_set_source_surface(context, surface, 0, 0);
    cairo_set_operator(context, CAIRO_OPERATOR_SOURCE);
    cairo_paint(context);
    cairo_destroy(context);
    cairo_surface_flush(target);
    std::vector<std::uint32_t> pixels(static_cast<size_t>(width) * height);
    const int stride = cairo_image_surface_get_stride(target);
    const unsigned char* data = cairo_image_surface_get_data(target);
    for (int row = 0; row < height; ++row) {
        std::memcpy(pixels.data() + static_cast<size_t>(row) * width, data + static_cast<size_t>(row) * stride,
                    static_cast<size_t>(width) * 4);
    }
    cairo_surface_destroy(target);
    return std::make_shared<Image>(width, height, std::move(pixels), scale);
}

cairo_surface_t* surfaceOfImage(ImageRef image) {
    if (!image) return cairo_image_surface_create(CAIRO_FORMAT_INVALID, 0, 0);  // cairo's error surface
    // cairo asks for writable pixels, but a source surface is only read.
    auto* pixels = reinterpret_cast<unsigned char*>(const_cast<std::uint32_t*>(image->pixels().data()));
    cairo_surface_t* surface = cairo_image_surface_create_for_data(pixels, CAIRO_FORMAT_ARGB32, image->pixelWidth(),
                                                                   image->pixelHeight(), image->pixelWidth() * 4);
    auto* keeper = new ImageRef(std::move(image));
    if (cairo_surface_set_user_data(surface, &kImageKey, keeper,
                                    [](void* kept) { delete static_cast<ImageRef*>(kept); }) != CAIRO_STATUS_SUCCESS) {
        // Not kept alive, so the pixels must not be reachable through the surface.
        delete keeper;
        cairo_surface_destroy(surface);
        return cairo_image_surface_create(CAIRO_FORMAT_INVALID, 0, 0);
    }
    return surface;
}

}  // namespace platform::ui
