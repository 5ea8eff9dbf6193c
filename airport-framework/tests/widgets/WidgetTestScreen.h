#pragma once
// The map screen's stand-in the widgets are shown on, and helpers to draw the window into
// pictures/<area>/.
#include <string>

#include "MapStandInScreen.h"
#include "platform/ui/Image.h"
#include "platform/ui/Window.h"

namespace palvexa::testing {

// The view's frame in window coordinates, after a layout pass.
platform::ui::Rect frameInWindow(platform::ui::View& view);

// Draws the window into pictures/<area>/<name>.png and answers the picture.
platform::ui::ImageRef writePicture(platform::ui::Window& window, const std::string& area, const std::string& name);

}  // namespace palvexa::testing
