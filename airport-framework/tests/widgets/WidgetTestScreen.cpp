/*
 * Finds where a view sits in its window and draws the window to a picture; layout runs before the
 * conversion, since stale bounds would give an outdated frame.
 */
#include "WidgetTestScreen.h"

#include "platform/ui/testing/PictureProbes.h"
#include "platform/testing/PicturesFolder.h"
#include "platform/ui/ViewRenderer.h"

namespace palvexa::testing {

using namespace platform::ui;

Rect frameInWindow(View& view) {
    view.layoutIfNeeded();
    return view.convert(view.bounds(), view.window());
}

ImageRef writePicture(Window& window, const std::string& area, const std::string& name) {
    return checkedPicture(window, platform::testing::picturesFolder(area) / (name + ".png")).image();
}

}  // namespace palvexa::testing
