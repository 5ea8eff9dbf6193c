/*
 * Keeps a gesture's latest state and point and tells the targets. The base deliver stores both
 * before it sends, so an action reads the new values; a pan adds a start point and measures its
 * translation from it.
 */
#include "platform/ui/GestureRecognizer.h"

#include "platform/ui/View.h"

namespace platform::ui {

Point GestureRecognizer::location(const View* in) const {
    if (!view_ || !in || in == view_) return location_;
    return view_->convert(location_, in);
}

void GestureRecognizer::deliver(GestureState state, Point location) {
    state_ = state;
    location_ = location;
    actions_.send(*this, 1);
}

Point PanGestureRecognizer::translation(const View*) const {
    const Point now = location(nullptr);
    return {now.x - start_.x, now.y - start_.y};
}

void PanGestureRecognizer::setTranslation(Point translation, const View*) {
    const Point now = location(nullptr);
    start_ = {now.x - translation.x, now.y - translation.y};
}

void PanGestureRecognizer::deliver(GestureState state, Point location) {
    // Set before the targets are told, so they read a translation of 0 when the pan begins.
    if (state == GestureState::began) start_ = location;
    GestureRecognizer::deliver(state, location);
}

}  // namespace platform::ui
