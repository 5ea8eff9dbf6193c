#pragma once
// Marker bitmaps from the interface kit's images.
#include <memory>

#include "platform/map/NTBitmap.h"

namespace platform {

class NTBitmapUtils {
public:
    // The image's own pixels, not copied; nothing for no image.
    static std::shared_ptr<NTBitmap> createBitmapFromUIImage(const ui::ImageRef& image) {
        return image ? std::make_shared<NTBitmap>(image) : nullptr;
    }
};

}  // namespace platform
