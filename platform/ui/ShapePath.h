#pragma once
// The outline pictures give a view's layer, shared by the renderer and the views that draw a frame.
#include <cairo.h>

#include <cstdint>

#include "platform/ui/Geometry.h"

namespace platform::ui {

// A new path: the rectangle with the masked corners rounded by the radius (at most half a side).
void shapePath(cairo_t* context, const Rect& rect, double cornerRadius, std::uint32_t corners);

}  // namespace platform::ui
