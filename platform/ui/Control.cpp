/*
 * Turns a tap into state changes and actions. The setters store a flag and then run the
 * stateDidChange hook, even when the value is the same, and state() builds its bit mask from the
 * flags on each call.
 */
#include "platform/ui/Control.h"

namespace platform::ui {

void Control::setEnabled(bool enabled) {
    enabled_ = enabled;
    stateDidChange();
}

void Control::setSelected(bool selected) {
    selected_ = selected;
    stateDidChange();
}

void Control::setHighlighted(bool highlighted) {
    highlighted_ = highlighted;
    stateDidChange();
}

std::uint32_t Control::state() const {
    std::uint32_t state = kStateNormal;
    if (highlighted_) state |= kStateHighlighted;
    if (!enabled_) state |= kStateDisabled;
    if (selected_) state |= kStateSelected;
    return state;
}

bool Control::handleTap(View&, Point) {
    if (!enabled_) return false;  // the touch goes on to the views below
    // Targets of kTouchDown run while the highlight is on. It is off again before the second send,
    // whose two event bits go out in one call.
    setHighlighted(true);
    sendActions(kTouchDown);
    setHighlighted(false);
    sendActions(kTouchUpInside | kPrimaryActionTriggered);
    return true;
}

AccessibilityTraits Control::defaultAccessibilityTraits() const {
    AccessibilityTraits traits = kTraitNone;
    if (!enabled_) traits |= kTraitNotEnabled;
    if (selected_) traits |= kTraitSelected;
    return traits;
}

}  // namespace platform::ui
