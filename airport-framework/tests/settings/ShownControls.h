#pragma once
// Controls found by what they show, for the settings screens' tests: a button whose title is the
// text, or the control around a label showing it (the route screens' buttons, a list row's switch).
#include <string>

#include "platform/ui/Control.h"
#include "platform/ui/testing/ShownViews.h"

namespace palvexa::testing {

// The shown control that shows this text itself or through a label inside it; nullptr when none does.
inline platform::ui::Control* controlShowing(platform::ui::View& root, const std::string& text) {
    for (platform::ui::View* view = platform::ui::ShownViews::withText(root, text); view; view = view->superview()) {
        if (auto* control = dynamic_cast<platform::ui::Control*>(view)) return control;
    }
    return nullptr;
}

// Whether a view under `root` shows this text.
inline bool shows(platform::ui::View& root, const std::string& text) {
    return platform::ui::ShownViews::withText(root, text) != nullptr;
}

}  // namespace palvexa::testing
