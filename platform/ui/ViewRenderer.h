#pragma once

#include <cairo.h>

#include <filesystem>
#include <functional>

#include "platform/ui/Image.h"

namespace platform::ui {

class View;

// Draws a window or a view subtree into a picture at the screen's scale, as the screen shows it: the
// tree is laid out first; hidden, transparent and not finite views draw nothing.
class ViewRenderer {
public:
    // The picture of the view's bounds; pixels are points times the screen's scale.
    static ImageRef render(View& view);
    // Renders and writes the picture, and answers it. Throws std::runtime_error when the file cannot be
    // written.
    static ImageRef writePNG(View& view, const std::filesystem::path& path);

    // Draws the content of a kind of view this kit does not know (the map view) into the context,
    // which is in the view's points; answers whether it drew. Kits above this one register theirs.
    using ContentDrawer = std::function<bool(const View& view, cairo_t* context)>;
    static void registerContentDrawer(ContentDrawer drawer);
};

}  // namespace platform::ui
