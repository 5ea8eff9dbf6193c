/*
 * Turns PNG data into shared bitmaps and finds them by name in a bundle. A lookup by name goes
 * from candidate file to bytes to cairo's PNG decoder, whose surface is then copied into an image.
 * An unreadable file or a failed decode comes back as null, which lets the lookup go on to the
 * next scale.
 */
#include "platform/ui/Image.h"

#include <cstring>

#include "platform/foundation/Files.h"
#include "platform/ui/ImageSurface.h"
#include "platform/ui/Traits.h"

namespace platform::ui {
namespace {

struct ByteReader {
    std::span<const std::uint8_t> bytes;
    size_t offset = 0;
};

cairo_status_t readBytes(void* closure, unsigned char* data, unsigned int length) {
    auto* reader = static_cast<ByteReader*>(closure);
    // All or nothing: a short read is an error. The offset never passes the size, so this
    // subtraction cannot wrap.
    if (reader->bytes.size() - reader->offset < length) return CAIRO_STATUS_READ_ERROR;
    std::memcpy(data, reader->bytes.data() + reader->offset, length);
    reader->offset += length;
    return CAIRO_STATUS_SUCCESS;
}

}  // namespace

Image::Image(int pixelWidth, int pixelHeight, std::vector<std::uint32_t> pixels, double scale, std::string name)
    : pixelWidth_(pixelWidth),
      pixelHeight_(pixelHeight),
      pixels_(std::move(pixels)),
      scale_(scale > 0 ? scale : 1),
      name_(std::move(name)) {
    // Makes the pixel count match the dimensions: a 2 by 2 image given 3 pixels gains a
    // transparent fourth, and extra ones are dropped.
    pixels_.resize(static_cast<size_t>(std::max(0, pixelWidth_)) * std::max(0, pixelHeight_));
}

ImageRef Image::fromData(std::span<const std::uint8_t> bytes, double scale) {
    ByteReader reader{bytes};
    // On failure cairo returns an error surface rather than null; imageFromSurface turns it into
    // null, and it can still be destroyed.
    cairo_surface_t* decoded = cairo_image_surface_create_from_png_stream(readBytes, &reader);
    ImageRef image = imageFromSurface(decoded, scale);
    cairo_surface_destroy(decoded);
    return image;
}

ImageRef Image::fromFile(const std::filesystem::path& path, double scale) {
    const auto bytes = files::readContents(path);
    return bytes ? fromData(*bytes, scale) : nullptr;
}

ImageRef Image::named(const std::string& name, const Bundle& bundle) {
    const int screenScale = static_cast<int>(Screen::main().scale());
    std::vector<int> scales{screenScale};
    // A screen scale of 2 gives the order 2, 3, 1.
    for (int scale : {3, 2, 1}) {
        if (scale != screenScale) scales.push_back(scale);
    }
    for (int scale : scales) {
        const std::string fileName = scale == 1 ? name : name + "@" + std::to_string(scale) + "x";
        if (const auto path = bundle.pathForResource(fileName, "png")) {
            if (auto image = fromFile(*path, scale)) {
                // Loaded images are const, so the name goes on a copy.
                auto named = std::make_shared<Image>(*image);
                named->name_ = name;
                return named;
            }
        }
    }
    return nullptr;
}

ImageRef Image::withRenderingMode(RenderingMode mode) const {
    auto copy = std::make_shared<Image>(*this);
    copy->renderingMode_ = mode;
    return copy;
}

}  // namespace platform::ui
