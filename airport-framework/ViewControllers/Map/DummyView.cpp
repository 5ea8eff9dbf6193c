/*
 * Converts a tap's location into the map view's coordinates, and turns each pan step into a shift
 * of the map's focus. `lastPan_` links one step to the next, and the delegate is told after the
 * focus has moved, so it reads the new position.
 */
#include "ViewControllers/Map/DummyView.h"

#include "platform/map/NTMapView.h"
#include "platform/ui/Traits.h"

namespace palvexa {

DummyView::DummyView(std::shared_ptr<platform::ui::View> map, MapEventDelegate& delegate)
    : toPassView_(std::move(map)), delegate_(&delegate) {
    auto pan = std::make_shared<platform::ui::PanGestureRecognizer>(this, &DummyView::panned);
    pan->setCancelsTouchesInView(false);
    addGestureRecognizer(pan);
}

bool DummyView::handleTap(platform::ui::View& hit, platform::ui::Point location) {
    // Only taps on the overlay itself: its buttons take their own.
    if (&hit != this || !toPassView_) return false;
    const auto inMap = convert(location, toPassView_.get());
    return toPassView_->handleTap(*toPassView_, inMap);
}

void DummyView::touchesMoved() {
    if (auto* listener = delegate_.get()) listener->mapChanged();
}

void DummyView::panned(platform::ui::GestureRecognizer& recognizer) {
    const auto now = recognizer.location(this);
    // Starting afresh keeps a new drag from jumping by the distance to where the last one ended.
    if (recognizer.state() == platform::ui::GestureState::began) lastPan_ = now;
    if (recognizer.state() != platform::ui::GestureState::changed) return;
    if (auto map = std::dynamic_pointer_cast<platform::NTMapView>(toPassView_)) {
        // The map follows the finger: what was under it stays under it.
        const double scale = platform::ui::Screen::main().scale();
        // The focus moves against the finger: at scale 2, dragging 10 points right takes it 20
        // pixels left of the screen position it had.
        const auto centre = map->mapToScreen(map->getFocusPos());
        map->setFocusPos(map->screenToMap({centre.getX() - (now.x - lastPan_.x) * scale,
                                           centre.getY() - (now.y - lastPan_.y) * scale}),
                         0);
    }
    lastPan_ = now;
    touchesMoved();
}

}  // namespace palvexa
