#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/View.h"

namespace platform::ui {

// What a person sees of a view tree: the views that are drawn and not hidden behind a presented
// screen, found by what they show. A view is shown when it and every view around it are in a shown
// window, not hidden, not transparent, with finite frames, and part of it lies inside the window and
// inside every clipping view around it. The searches go through the tree under `root` (the window,
// usually), the views behind first-in-tree order, and skip what is not shown.
class ShownViews {
public:
    static std::vector<View*> of(View& root);

    // The first shown view showing exactly this text (a label's text, a button's title, a field's
    // text or placeholder, a text view's text); nullptr when none does.
    static View* withText(View& root, const std::string& text);
    template <class T>
    static T* withText(View& root, const std::string& text) {
        for (View* view : of(root)) {
            if (auto* typed = dynamic_cast<T*>(view); typed && shows(*view, text)) return typed;
        }
        return nullptr;
    }
    // The first shown view whose accessibility label, or identifier, is this.
    static View* withAccessibilityLabel(View& root, const std::string& label);
    static View* withIdentifier(View& root, const std::string& identifier);

    // The texts shown, in tree order (a button's title once, not again for its title label).
    static std::vector<std::string> texts(View& root);

    // Taps the first shown view showing the text; fails naming the texts shown when there is none.
    static ::testing::AssertionResult tapText(View& root, const std::string& text);
    // Taps the first shown view of that accessibility label (a button showing only an icon).
    static ::testing::AssertionResult tapAccessibilityLabel(View& root, const std::string& label);

private:
    static bool shows(const View& view, const std::string& text);
};

}  // namespace platform::ui
