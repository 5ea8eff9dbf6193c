/*
 * Holds the state of the one display and spreads trait changes: windows are tracked by weak
 * references, and each live one hears of a change before the text-size notification is posted.
 */
#include "platform/ui/Traits.h"

#include <algorithm>

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Window.h"

namespace platform::ui {

bool isAccessibilityCategory(ContentSizeCategory category) {
    return category >= ContentSizeCategory::accessibilityMedium;
}

Screen& Screen::main() {
    static auto* screen = new Screen();  // main thread only, never destroyed
    return *screen;
}

void Screen::setBounds(Rect bounds) { bounds_ = bounds; }

void Screen::setTraitCollection(TraitCollection traits) {
    const TraitCollection previous = traits_;
    if (traits == previous) return;
    traits_ = traits;
    // The copy keeps the loop valid if a callback adds or removes windows. `traits_` is already
    // new here, so callbacks read current values and get the old ones as an argument.
    const auto windows = windows_;
    for (const auto& window : windows) {
        if (Window* w = window.get()) w->traitsChanged(previous);
    }
    if (traits.preferredContentSizeCategory != previous.preferredContentSizeCategory) {
        NotificationCenter::defaultCenter().post(kContentSizeCategoryDidChangeNotification, this);
    }
}

void Screen::reset() {
    bounds_ = Rect(0, 0, 390, 844);
    setTraitCollection(TraitCollection{});
}

void Screen::addWindow(Window* window) { windows_.emplace_back(window); }

void Screen::removeWindow(Window* window) {
    std::erase_if(windows_, [window](const WeakRef<Window>& w) { return w.get() == window || !w; });
}

}  // namespace platform::ui
