#pragma once
// A screen standing in for one that shows the shared map: a grey "map" whose visible part the
// cards shrink, and helpers to draw the window into pictures/<area>/.
#include <memory>
#include <string>

#include "ViewControllers/Map/ProtocolsAndAux/CanShowMap.h"
#include "platform/ui/Image.h"
#include "platform/ui/Window.h"

namespace palvexa::testing {

class MapStandInScreen : public CanShowMap {
public:
    void loadView() override;
    platform::ui::View& visibleMapContainer() override { return *visible_; }

private:
    std::shared_ptr<platform::ui::View> visible_;
};

// The view's frame in window coordinates, after a layout pass.
platform::ui::Rect frameInWindow(platform::ui::View& view);

// Draws the window into pictures/<area>/<name>.png and answers the picture.
platform::ui::ImageRef writePicture(platform::ui::Window& window, const std::string& area, const std::string& name);

}  // namespace palvexa::testing
