// PNG files encoded in memory: at the standard effort the very bytes cairo writes, at the quick one
// other bytes of the same pixels.
#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/ui/ImageSurface.h"
#include "platform/ui/PngEncoding.h"

namespace platform::ui {
namespace {

// Soft translucent shapes over a background of `backgroundAlpha`: opaque pictures like the
// screens' and translucent ones with every alpha.
ImageRef shapes(int width, int height, double backgroundAlpha) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* context = cairo_create(surface);
    cairo_set_source_rgba(context, 0.96, 0.97, 1, backgroundAlpha);
    cairo_paint(context);
    // The gradient runs from corner to corner while its alpha falls from 0.9 to 0.3, so
    // neighbouring pixels differ in colour and, over a background that is not opaque, in alpha as
    // well.
    cairo_pattern_t* gradient = cairo_pattern_create_linear(0, 0, width, height);
    cairo_pattern_add_color_stop_rgba(gradient, 0, 1, 0.2, 0.1, 0.9);
    cairo_pattern_add_color_stop_rgba(gradient, 1, 0.1, 0.4, 1, 0.3);
    cairo_set_source(context, gradient);
    // 6.283 is just short of a full turn; filling closes the path, so the disc has no gap.
    cairo_arc(context, width * 0.4, height * 0.5, height * 0.45, 0, 6.283);
    cairo_fill(context);
    cairo_pattern_destroy(gradient);
    cairo_set_source_rgba(context, 0.3, 0.8, 0.2, 0.55);
    cairo_set_line_width(context, 2.5);
    cairo_move_to(context, 0.5, height - 1.5);
    cairo_line_to(context, width - 0.5, 1.3);
    cairo_stroke(context);
    cairo_destroy(context);
    // The context is gone by now, so drawing has ended before the pixels are taken. The surface
    // reference made here is then released, and the caller owns only the image.
    ImageRef image = imageFromSurface(surface);
    cairo_surface_destroy(surface);
    return image;
}

std::string cairoBytes(const ImageRef& image) {
    cairo_surface_t* surface = surfaceOfImage(image);
    std::string bytes;
    // Cairo hands over the file in pieces, so each call appends. The lambda captures nothing, as
    // it must to convert to a C function pointer, and reaches the string through the closure
    // argument.
    const auto status = cairo_surface_write_to_png_stream(
        surface,
        [](void* closure, const unsigned char* data, unsigned int length) {
            static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
            return CAIRO_STATUS_SUCCESS;
        },
        &bytes);
    cairo_surface_destroy(surface);
    EXPECT_EQ(status, CAIRO_STATUS_SUCCESS);
    return bytes;
}

ImageRef decoded(const std::string& bytes) {
    return Image::fromData({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
}

TEST(PngBytes, StandardAreCairosBytesAndQuickDecodeToTheSamePixels) {
    struct Case {
        const char* name;
        ImageRef image;
    };
    // The backgrounds cover full, partial and zero alpha; the sizes range from a single pixel,
    // through odd widths, to a large picture.
    const std::vector<Case> cases{
        {"opaque", shapes(67, 41, 1)},
        {"translucent", shapes(67, 41, 0.4)},
        {"clear background", shapes(40, 90, 0)},
        {"one pixel", shapes(1, 1, 0.7)},
        {"a phone screen", shapes(1170, 2532, 1)},
    };
    for (const auto& [name, image] : cases) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(image);
        const std::string cairo = cairoBytes(image);
        EXPECT_EQ(pngBytes(*image), cairo);
        const std::string quick = pngBytes(*image, PngEffort::quick);
        // Both sides are decoded from PNG and the original is not used for the pixels. Cairo
        // premultiplies colour by alpha and PNG does not, so a translucent pixel may be rounded on
        // the way; both files must round alike.
        const auto fromCairo = decoded(cairo);
        const auto fromQuick = decoded(quick);
        ASSERT_TRUE(fromCairo && fromQuick);
        EXPECT_EQ(fromQuick->pixelWidth(), image->pixelWidth());
        EXPECT_EQ(fromQuick->pixelHeight(), image->pixelHeight());
        EXPECT_TRUE(fromQuick->pixels() == fromCairo->pixels());
    }
}

TEST(PngBytes, AnEmptyPictureIsAFailure) {
    // No width is enough to make a picture empty, whatever its height, and both efforts report it
    // by throwing.
    EXPECT_THROW(pngBytes(Image(0, 0, {})), std::runtime_error);
    EXPECT_THROW(pngBytes(Image(0, 5, {}), PngEffort::quick), std::runtime_error);
}

}  // namespace
}  // namespace platform::ui
