#pragma once

#include <filesystem>

#include "platform/ui/Image.h"

namespace platform::ui {

class View;

// Draws a window or a view subtree into a picture at the screen's scale, as the screen shows it: the
// tree is laid out first; hidden, transparent and not finite views draw nothing. Each view draws its
// own content (View::draw) over its background, below its subviews.
class ViewRenderer {
public:
    // The picture of the view's bounds; pixels are points times the screen's scale.
    static ImageRef render(View& view);
    // Renders and writes the picture, and answers it. Throws std::runtime_error when the file cannot be
    // written.
    static ImageRef writePNG(View& view, const std::filesystem::path& path);
};

}  // namespace platform::ui
