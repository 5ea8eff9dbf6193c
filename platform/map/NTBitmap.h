#pragma once
// A bitmap for markers: a cairo image surface (premultiplied ARGB32).
#include <memory>

#include <cairo.h>

namespace platform {

class NTBitmap {
public:
    // Takes a reference of the surface; fails with std::invalid_argument for a null or broken one.
    explicit NTBitmap(cairo_surface_t* surface);
    ~NTBitmap();
    NTBitmap(const NTBitmap&) = delete;
    NTBitmap& operator=(const NTBitmap&) = delete;

    int getWidth() const;
    int getHeight() const;
    // A new bitmap scaled to the given pixels; nothing for a size below 1.
    std::shared_ptr<NTBitmap> getResizedBitmap(int width, int height) const;

    cairo_surface_t* surface() const { return surface_; }

private:
    cairo_surface_t* surface_;
};

}  // namespace platform
