#include "ViewControllers/Map/DummyView.h"

#include "platform/map/NTMapView.h"
#include "platform/ui/Traits.h"

namespace palvexa {

DummyView::DummyView(platform::ui::Rect frame) : View(frame) {
    auto pan = std::make_shared<platform::ui::PanGestureRecognizer>(this, &DummyView::panned);
    pan->setCancelsTouchesInView(false);
    addGestureRecognizer(pan);
}

bool DummyView::handleTap(platform::ui::View& hit, platform::ui::Point location) {
    // Only taps on the overlay itself: its buttons take their own.
    if (&hit != this || !toPassView) return false;
    const auto inMap = convert(location, toPassView.get());
    return toPassView->handleTap(*toPassView, inMap);
}

void DummyView::touchesMoved() {
    if (auto* listener = delegate.get()) listener->mapChanged();
}

void DummyView::panned(platform::ui::GestureRecognizer& recognizer) {
    const auto now = recognizer.location(this);
    if (recognizer.state() == platform::ui::GestureState::began) lastPan_ = now;
    if (recognizer.state() != platform::ui::GestureState::changed) return;
    if (auto map = std::dynamic_pointer_cast<platform::NTMapView>(toPassView)) {
        // The map follows the finger: what was under it stays under it.
        const double scale = platform::ui::Screen::main().scale();
        const auto centre = map->mapToScreen(map->getFocusPos());
        map->setFocusPos(map->screenToMap({centre.getX() - (now.x - lastPan_.x) * scale,
                                           centre.getY() - (now.y - lastPan_.y) * scale}),
                         0);
    }
    lastPan_ = now;
    touchesMoved();
}

}  // namespace palvexa
