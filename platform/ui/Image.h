#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/foundation/Bundle.h"
#include "platform/ui/Geometry.h"

namespace platform::ui {

class Image;
using ImageRef = std::shared_ptr<const Image>;

// A decoded bitmap: pixels as 32-bit premultiplied ARGB, row by row without padding (cairo's image
// format), with the scale that turns pixels into points. Images are immutable and shared.
class Image {
public:
    enum class RenderingMode { automatic, alwaysOriginal, alwaysTemplate };

    Image(int pixelWidth, int pixelHeight, std::vector<std::uint32_t> pixels, double scale = 1, std::string name = "");

    // Decodes PNG bytes; nothing when they are not a PNG image.
    static ImageRef fromData(std::span<const std::uint8_t> bytes, double scale = 1);
    static ImageRef fromFile(const std::filesystem::path& path, double scale = 1);
    // The bundle's "<name>@3x.png", "<name>@2x.png" or "<name>.png", the screen's own scale first;
    // nothing when none exists or decodes.
    static ImageRef named(const std::string& name, const Bundle& bundle = Bundle::main());

    int pixelWidth() const { return pixelWidth_; }
    int pixelHeight() const { return pixelHeight_; }
    const std::vector<std::uint32_t>& pixels() const { return pixels_; }
    std::uint32_t pixel(int x, int y) const { return pixels_.at(static_cast<size_t>(y) * pixelWidth_ + x); }
    double scale() const { return scale_; }
    Size size() const { return {pixelWidth_ / scale_, pixelHeight_ / scale_}; }
    // The asset name it was loaded by, empty for other images.
    const std::string& name() const { return name_; }

    RenderingMode renderingMode() const { return renderingMode_; }
    ImageRef withRenderingMode(RenderingMode mode) const;

private:
    int pixelWidth_;
    int pixelHeight_;
    std::vector<std::uint32_t> pixels_;
    double scale_;
    std::string name_;
    RenderingMode renderingMode_ = RenderingMode::automatic;
};

}  // namespace platform::ui
