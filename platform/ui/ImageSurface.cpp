/*
 * Moves pixels between images and cairo surfaces in three ways: copying a surface out, drawing
 * into memory that becomes an image, and lending an image's memory to a surface. cairo does not
 * own memory handed to it by the caller, so the buffer has to outlive the surface's use of it.
 * That rule decides the order of finishing, moving and destroying here.
 */
#include "platform/ui/ImageSurface.h"

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <vector>

namespace platform::ui {
namespace {
// cairo tells user data apart by the key's address, not its contents, so there must be just one
// such object.
const cairo_user_data_key_t kImageKey{};
}  // namespace

ImageRef imageFromSurface(cairo_surface_t* surface, double scale) {
    if (!surface || cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS ||
        cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE)
        return nullptr;
    // Drawing may still be pending; flushing brings the pixel memory up to date before it is read.
    cairo_surface_flush(surface);
    const int width = cairo_image_surface_get_width(surface);
    const int height = cairo_image_surface_get_height(surface);
    const std::size_t count = static_cast<std::size_t>(width) * height;
    std::vector<std::uint32_t> pixels;
    if (count == 0) return std::make_shared<Image>(width, height, std::move(pixels), scale);
    if (cairo_image_surface_get_format(surface) == CAIRO_FORMAT_ARGB32) {
        // Already the image's format: one copy of the rows, without their padding.
        pixels.reserve(count);
        const int stride = cairo_image_surface_get_stride(surface);
        const unsigned char* data = cairo_image_surface_get_data(surface);
        for (int row = 0; row < height; ++row) {
            // The stride counts bytes, so it is applied before the cast to words: with a stride of
            // 16, row 2 starts at byte 32.
            const auto* first = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::size_t>(row) * stride);
            pixels.insert(pixels.end(), first, first + width);
        }
    } else {
        // Painting into an ARGB32 surface over the image's own pixels does the format change.
        pixels.resize(count);
        cairo_surface_t* target = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(pixels.data()),
                                                                      CAIRO_FORMAT_ARGB32, width, height, width * 4);
        cairo_t* context = cairo_create(target);
        cairo_set_source_surface(context, surface, 0, 0);
        // Replaces the target's pixels, alpha included, instead of blending over them.
        cairo_set_operator(context, CAIRO_OPERATOR_SOURCE);
        cairo_paint(context);
        cairo_destroy(context);
        // Ends cairo's use of the vector's memory before the vector is moved into the image.
        cairo_surface_finish(target);
        cairo_surface_destroy(target);
    }
    return std::make_shared<Image>(width, height, std::move(pixels), scale);
}

ImageCanvas::ImageCanvas(int width, int height) : width_(width), height_(height) {
    // Checked before the cast below, which would turn a negative size into a huge count.
    if (width < 0 || height < 0) throw std::invalid_argument("a picture of a negative size");
    pixels_.resize(static_cast<std::size_t>(width) * height);
    surface_ = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(pixels_.data()),
                                                   CAIRO_FORMAT_ARGB32, width, height, width * 4);
}

// Runs before the members are destroyed, so the surface goes while its pixels still exist.
ImageCanvas::~ImageCanvas() { cairo_surface_destroy(surface_); }

// Finishing first detaches cairo from the buffer, which then moves into the image. Call it once:
// the canvas's pixels are gone afterwards, and a second call gives a blank picture of the same
// size.
ImageRef ImageCanvas::takeImage(double scale) {
    cairo_surface_finish(surface_);
    return std::make_shared<Image>(width_, height_, std::move(pixels_), scale);
}

cairo_surface_t* surfaceOfImage(ImageRef image) {
    if (!image) return cairo_image_surface_create(CAIRO_FORMAT_INVALID, 0, 0);  // cairo's error surface
    // cairo asks for writable pixels, but a source surface is only read.
    auto* pixels = reinterpret_cast<unsigned char*>(const_cast<std::uint32_t*>(image->pixels().data()));
    cairo_surface_t* surface = cairo_image_surface_create_for_data(pixels, CAIRO_FORMAT_ARGB32, image->pixelWidth(),
                                                                   image->pixelHeight(), image->pixelWidth() * 4);
    // A heap-held reference that the surface's destroy callback deletes. Moving the reference
    // leaves the image where it is, so the pixel pointer taken above stays valid.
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
