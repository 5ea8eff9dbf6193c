#pragma once
// The white header of a screen pushed over another: a back button and the screen's title on one line
// near its bottom edge, its shadow falling on what lies below. It spans the top of the screen and ends
// 62 points below the safe area's top.
#include <memory>
#include <string>

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

namespace palvexa {

// Where the button and the title sit in the header; the screens differ by a few points.
struct BackButtonHeaderMetrics {
    double leading = 8;    // before the button
    double button = 40;    // the button's side
    double gap = 20;       // between the button and the title
    double trailing = 20;  // after the title
    double bottom = 17;    // below the button
};

struct BackButtonHeader {
    using Metrics = BackButtonHeaderMetrics;

    std::shared_ptr<platform::ui::View> view;
    std::shared_ptr<platform::ui::Button> backButton;
    std::shared_ptr<platform::ui::Label> title;

    // Adds the header on top of what `root` holds already, with `backButton` (kept by the screen, which
    // wires it) and the title's text.
    static BackButtonHeader addTo(platform::ui::View& root, std::shared_ptr<platform::ui::Button> backButton,
                                  const std::string& title, Metrics metrics = {});
};

}  // namespace palvexa
