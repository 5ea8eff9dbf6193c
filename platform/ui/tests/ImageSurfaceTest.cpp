// Images made from cairo surfaces: the same bytes as painting the surface into a fresh ARGB32 surface
// and copying its rows, whatever the surface's format and row padding.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/ImageSurface.h"

namespace platform::ui {
namespace {

// The plain way: paint into a new ARGB32 surface, then copy each row.
std::vector<std::uint32_t> paintedAndCopied(cairo_surface_t* surface) {
    const int width = cairo_image_surface_get_width(surface);
    const int height = cairo_image_surface_get_height(surface);
    cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* context = cairo_create(target);
    cairo_set_source_surface(context, surface, 0, 0);
    cairo_set_operator(context, CAIRO_OPERATOR_SOURCE);
    cairo_paint(context);
    cairo_destroy(context);
    cairo_surface_flush(target);
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
    const int stride = cairo_image_surface_get_stride(target);
    for (int row = 0; row < height; ++row) {
        std::memcpy(pixels.data() + static_cast<std::size_t>(row) * width,
                    cairo_image_surface_get_data(target) + static_cast<std::size_t>(row) * stride,
                    static_cast<std::size_t>(width) * 4);
    }
    cairo_surface_destroy(target);
    return pixels;
}

// Translucent shapes with soft edges, so every channel takes many values.
void drawShapes(cairo_surface_t* surface) {
    cairo_t* context = cairo_create(surface);
    cairo_pattern_t* gradient = cairo_pattern_create_linear(0, 0, 37, 23);
    cairo_pattern_add_color_stop_rgba(gradient, 0, 1, 0.2, 0.1, 0.9);
    cairo_pattern_add_color_stop_rgba(gradient, 1, 0.1, 0.4, 1, 0.3);
    cairo_set_source(context, gradient);
    cairo_arc(context, 18.3, 11.7, 10.4, 0, 6.283);
    cairo_fill(context);
    cairo_pattern_destroy(gradient);
    cairo_set_source_rgba(context, 0.3, 0.8, 0.2, 0.55);
    cairo_set_line_width(context, 2.5);
    cairo_move_to(context, 0.5, 21.2);
    cairo_line_to(context, 36.1, 1.3);
    cairo_stroke(context);
    cairo_destroy(context);
}

TEST(ImageFromSurface, HoldsTheBytesOfThePlainPaintAndCopyForEveryFormatAndPadding) {
    constexpr int kWidth = 37;
    constexpr int kHeight = 23;
    struct Case {
        const char* name;
        cairo_format_t format;
        int extraStride;  // bytes of padding after each row; 0: cairo's own stride
    };
    const Case cases[] = {{"ARGB32", CAIRO_FORMAT_ARGB32, 0},
                          {"ARGB32 with padded rows", CAIRO_FORMAT_ARGB32, 24},
                          {"RGB24", CAIRO_FORMAT_RGB24, 0},
                          {"RGB16_565", CAIRO_FORMAT_RGB16_565, 0},
                          {"A8", CAIRO_FORMAT_A8, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int stride = cairo_format_stride_for_width(c.format, kWidth) + c.extraStride;
        std::vector<unsigned char> memory(static_cast<std::size_t>(stride) * kHeight, 0);
        cairo_surface_t* surface =
            cairo_image_surface_create_for_data(memory.data(), c.format, kWidth, kHeight, stride);
        drawShapes(surface);
        const ImageRef image = imageFromSurface(surface, 2);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->pixelWidth(), kWidth);
        EXPECT_EQ(image->pixelHeight(), kHeight);
        EXPECT_EQ(image->scale(), 2);
        const std::vector<std::uint32_t> expected = paintedAndCopied(surface);
        EXPECT_TRUE(image->pixels() == expected);
        // The shapes are there, and opaque formats gain full alpha even where nothing was drawn.
        EXPECT_NE(image->pixel(18, 11), 0u);
        const bool opaque = c.format == CAIRO_FORMAT_RGB24 || c.format == CAIRO_FORMAT_RGB16_565;
        EXPECT_EQ(image->pixel(kWidth - 1, kHeight - 1) >> 24, opaque ? 0xffu : 0u);
        cairo_surface_destroy(surface);
    }
}

TEST(ImageFromSurface, AnswersNothingForNoOrABrokenSurfaceAndAnEmptyImageForAnEmptyOne) {
    EXPECT_FALSE(imageFromSurface(nullptr));
    cairo_surface_t* broken = cairo_image_surface_create(CAIRO_FORMAT_INVALID, 4, 4);
    EXPECT_FALSE(imageFromSurface(broken));
    cairo_surface_destroy(broken);
    cairo_surface_t* empty = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 0, 5);
    const ImageRef image = imageFromSurface(empty);
    ASSERT_TRUE(image);
    EXPECT_TRUE(image->pixels().empty());
    cairo_surface_destroy(empty);
}

// The canvas holds what a fresh cairo surface of the same size would after the same drawing, and
// hands its pixels over without a copy.
TEST(ImageCanvas, HoldsWhatAFreshSurfaceHoldsAfterTheSameDrawing) {
    for (const auto& [width, height] : {std::pair{37, 23}, std::pair{1, 1}, std::pair{0, 5}}) {
        SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
        cairo_surface_t* fresh = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
        drawShapes(fresh);
        const ImageRef expected = imageFromSurface(fresh, 3);
        cairo_surface_destroy(fresh);
        ImageCanvas canvas(width, height);
        drawShapes(canvas.surface());
        const auto* drawnInto = cairo_image_surface_get_data(canvas.surface());
        const ImageRef image = canvas.takeImage(3);
        ASSERT_TRUE(image && expected);
        EXPECT_EQ(image->pixelWidth(), width);
        EXPECT_EQ(image->pixelHeight(), height);
        EXPECT_EQ(image->scale(), 3);
        EXPECT_TRUE(image->pixels() == expected->pixels());
        if (width > 0) {
            EXPECT_EQ(reinterpret_cast<const unsigned char*>(image->pixels().data()), drawnInto);
        }
    }
    EXPECT_THROW(ImageCanvas(-1, 4), std::invalid_argument);
}

}  // namespace
}  // namespace platform::ui
