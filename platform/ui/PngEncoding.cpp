/*
 * Encodes an image into a string through libpng's write callback. pngBytes() checks the size and
 * owns the buffers, encode() drives libpng, and fileRow() converts one row at a time. A single
 * scan for transparency decides the colour type and with it the row layout.
 */
#include "platform/ui/PngEncoding.h"

#include <png.h>

#include <csetjmp>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <vector>

namespace platform::ui {
namespace {

void append(png_structp png, png_bytep data, png_size_t length) {
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}

// The string needs no flushing, but a null callback would make libpng fall back to its own flush,
// which expects a FILE.
void noFlush(png_structp) {}

// One pixel with alpha below 255 is enough to make the whole file RGBA.
bool opaque(const Image& image) {
    for (const std::uint32_t pixel : image.pixels()) {
        if ((pixel >> 24) != 0xff) return false;
    }
    return true;
}

// A row of premultiplied ARGB words as the file's bytes, rounded as cairo rounds them.
void fileRow(const std::uint32_t* pixels, int width, bool withAlpha, png_bytep out) {
    for (int x = 0; x < width; ++x) {
        const std::uint32_t pixel = pixels[x];
        const std::uint32_t red = (pixel >> 16) & 0xff;
        const std::uint32_t green = (pixel >> 8) & 0xff;
        const std::uint32_t blue = pixel & 0xff;
        // At full alpha the premultiplied channels equal the plain ones, so they are copied
        // undivided, three bytes a pixel.
        if (!withAlpha) {
            *out++ = static_cast<png_byte>(red);
            *out++ = static_cast<png_byte>(green);
            *out++ = static_cast<png_byte>(blue);
            continue;
        }
        const std::uint32_t alpha = pixel >> 24;
        // Avoids a division by zero; a fully transparent pixel has no colour to recover.
        if (alpha == 0) {
            out[0] = out[1] = out[2] = out[3] = 0;
        } else {
            // Adding half of alpha rounds to nearest: red 64 at alpha 128 gives (16320 + 64) / 128
            // = 128. The result fits a byte as long as no channel exceeds alpha, which
            // premultiplied pixels guarantee.
            out[0] = static_cast<png_byte>((red * 255 + alpha / 2) / alpha);
            out[1] = static_cast<png_byte>((green * 255 + alpha / 2) / alpha);
            out[2] = static_cast<png_byte>((blue * 255 + alpha / 2) / alpha);
            out[3] = static_cast<png_byte>(alpha);
        }
        out += 4;
    }
}

// libpng reports failures by a long jump: nothing between the jump's set-up and the calls below
// owns a resource that would need its destructor.
bool encode(const Image& image, PngEffort effort, std::string& bytes, std::vector<png_byte>& row) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    // A failure in a later libpng call returns here with a nonzero value, so this one branch frees
    // both structures for every error.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &bytes, append, noFlush);
    const bool withAlpha = !opaque(image);
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.pixelWidth()), static_cast<png_uint_32>(image.pixelHeight()),
                 8, withAlpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_color_16 white{};
    // At eight bits a channel, 0xff is full white. The background has to be set before
    // png_write_info() writes the header chunks.
    white.red = white.green = white.blue = white.gray = 0xff;
    png_set_bKGD(png, info, &white);
    if (effort == PngEffort::quick) {
        png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
        png_set_compression_level(png, 1);
    }
    png_write_info(png, info);
    const std::uint32_t* pixels = image.pixels().data();
    for (int y = 0; y < image.pixelHeight(); ++y) {
        // Rows lie back to back without padding. Widening y before the multiplication keeps the
        // offset of a large image from overflowing int.
        fileRow(pixels + static_cast<std::size_t>(y) * image.pixelWidth(), image.pixelWidth(), withAlpha, row.data());
        png_write_row(png, row.data());
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

std::string pngBytes(const Image& image, PngEffort effort) {
    if (image.pixelWidth() <= 0 || image.pixelHeight() <= 0) throw std::runtime_error("cannot encode an empty picture");
    std::string bytes;
    // Four bytes a pixel fit either layout; RGB rows leave the last quarter unused.
    std::vector<png_byte> row(static_cast<std::size_t>(image.pixelWidth()) * 4);
    if (!encode(image, effort, bytes, row)) throw std::runtime_error("cannot encode a picture");
    return bytes;
}

}  // namespace platform::ui
