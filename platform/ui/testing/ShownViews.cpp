/*
 * Lists the views of a tree that a person could see now, and searches that list by text, label or
 * identifier. of() lays the window out and collect() walks down from the root, narrowing the clip
 * on the way; the searches and taps start from a fresh list. Parents come before their subviews,
 * which decides which match is first. The pointers are not owned and hold only while the tree
 * keeps its views.
 */
#include "platform/ui/testing/ShownViews.h"

#include <algorithm>

#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/SimulatedUser.h"
#include "platform/ui/testing/ViewDescription.h"

namespace platform::ui {
namespace {

Rect intersection(const Rect& a, const Rect& b) {
    const double minX = std::max(a.minX(), b.minX()), minY = std::max(a.minY(), b.minY());
    const double maxX = std::min(a.maxX(), b.maxX()), maxY = std::min(a.maxY(), b.maxY());
    return {minX, minY, std::max(0.0, maxX - minX), std::max(0.0, maxY - minY)};
}

// Looks at the view alone; collect() and of() apply it to the views around it.
bool drawn(const View& view) { return !view.isHidden() && view.alpha() > 0.01 && isFinite(view.frame()); }

// Adds the shown views of the subtree; `clip` is the part of the window the views around it let show.
void collect(View& view, Rect clip, const Window& window, std::vector<View*>& shown) {
    if (!drawn(view)) return;
    const Rect own = view.convert(view.bounds(), nullptr);
    // A view out of sight is left out, but the walk goes on: if it does not clip, its subviews may
    // still lie in sight.
    if (!intersection(own, clip).isEmpty() && !window.isCoveredByPresentation(view)) shown.push_back(&view);
    // With a clip of x 0 to 320, a clipping view at 20 to 120 leaves its subviews only 20 to 120.
    const Rect inner = view.clipsToBounds() || view.layer().masksToBounds() ? intersection(clip, own) : clip;
    for (const auto& subview : view.subviews()) collect(*subview, inner, window, shown);
}

}  // namespace

std::vector<View*> ShownViews::of(View& root) {
    std::vector<View*> shown;
    Window* window = root.window();
    if (!window || !window->isVisible()) return shown;
    // Frames are read below, so pending layout has to be done first.
    window->layoutIfNeeded();
    // collect() starts at the root, so a hidden view above it has to be found here.
    for (const View* around = root.superview(); around; around = around->superview()) {
        if (!drawn(*around)) return shown;
    }
    collect(root, window->bounds(), *window, shown);
    return shown;
}

bool ShownViews::shows(const View& view, const std::string& text) { return shownText(view) == text; }

// The explicit <View> picks the template; without it this function would call itself.
View* ShownViews::withText(View& root, const std::string& text) { return withText<View>(root, text); }

View* ShownViews::withAccessibilityLabel(View& root, const std::string& label) {
    for (View* view : of(root)) {
        if (view->accessibilityLabel() == label) return view;
    }
    return nullptr;
}

View* ShownViews::withIdentifier(View& root, const std::string& identifier) {
    for (View* view : of(root)) {
        if (view->accessibilityIdentifier() == identifier) return view;
    }
    return nullptr;
}

std::vector<std::string> ShownViews::texts(View& root) {
    std::vector<std::string> texts;
    for (View* view : of(root)) {
        std::string text = shownText(*view);
        // Only the direct superview is compared, so equal texts in separate places are both
        // listed.
        if (text.empty() || (view->superview() && shownText(*view->superview()) == text)) continue;
        texts.push_back(std::move(text));
    }
    return texts;
}

::testing::AssertionResult ShownViews::tapText(View& root, const std::string& text) {
    if (View* view = withText(root, text)) return SimulatedUser::tap(*view);
    auto failure = ::testing::AssertionFailure() << "no shown view shows \"" << text << "\"; shown:";
    for (const std::string& shown : texts(root)) failure << " \"" << shown << "\"";
    return failure;
}

::testing::AssertionResult ShownViews::tapAccessibilityLabel(View& root, const std::string& label) {
    if (View* view = withAccessibilityLabel(root, label)) return SimulatedUser::tap(*view);
    return ::testing::AssertionFailure() << "no shown view is labelled \"" << label << "\"";
}

}  // namespace platform::ui
