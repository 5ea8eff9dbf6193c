#pragma once
// An image's PNG file in memory, so it can be encoded away from the thread that drew it.
#include <string>

#include "platform/ui/Image.h"

namespace platform::ui {

enum class PngEffort {
    // libpng's own choices: the bytes `ViewRenderer::writePNG` writes.
    standard,
    // One filter for every row and zlib's quickest level: larger files of the same pixels, encoded
    // several times faster.
    quick,
};

// Opaque images as RGB, others as unpremultiplied RGBA, as cairo writes them; fails with
// std::runtime_error for an empty image.
std::string pngBytes(const Image& image, PngEffort effort = PngEffort::standard);

}  // namespace platform::ui
