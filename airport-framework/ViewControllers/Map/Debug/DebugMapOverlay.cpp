/*
 * Converts a map position to screen pixels on the caller's queue, then hops to the main queue to
 * build the bubble and add it to the overlay. The map is held weakly across the hop, so if it goes
 * away in between nothing is shown.
 */
#include "ViewControllers/Map/Debug/DebugMapOverlay.h"

#include "ViewControllers/Map/Debug/GrafoInfoView.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/ui/Traits.h"

namespace palvexa {

void showDebugBubble(const std::weak_ptr<DebugMapOverlay>& map, const platform::NTMapPos& clickPos, std::string text) {
    const auto shown = map.lock();
    if (!shown) return;
    const auto pixels = shown->mapView()->mapToScreen(clickPos);
    platform::onMain([map, pixels, text = std::move(text)]() mutable {
        const auto shown = map.lock();
        if (!shown) return;
        // The map answers in pixels while views are placed in points: at scale 3, pixel 300
        // becomes point 100.
        const double scale = platform::ui::Screen::main().scale();
        auto bubble = GrafoInfoView::make({pixels.getX() / scale, pixels.getY() / scale});
        bubble->setText(std::move(text));
        shown->overlayView()->addSubview(bubble);
    });
}

}  // namespace palvexa
