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

// A view of the screen, already in the root, that fills the screen from `gap` points below the header.
struct BackButtonHeaderContent {
    std::shared_ptr<platform::ui::View> view;
    double gap = 0;
};

struct BackButtonHeader {
    using Metrics = BackButtonHeaderMetrics;
    // Whether the title grows and shrinks when the user changes the text size while the screen is shown;
    // either way it starts at the text size of the moment it is built.
    enum class TitleSize { followsTextSize, fixedWhenBuilt };
    using Content = BackButtonHeaderContent;

    std::shared_ptr<platform::ui::View> view;
    std::shared_ptr<platform::ui::Button> backButton;
    std::shared_ptr<platform::ui::Label> title;

    // Adds the header on top of what `root` holds already, with `backButton` (kept by the screen, which
    // wires it) and the title's text.
    static BackButtonHeader addTo(platform::ui::View& root, std::shared_ptr<platform::ui::Button> backButton,
                                  const std::string& title, Metrics metrics = {},
                                  TitleSize titleSize = TitleSize::followsTextSize, Content content = {});

    // The white band with its shadow alone, for a header laid out otherwise (the search's text field).
    static std::shared_ptr<platform::ui::View> makeBand();
    // The back arrow and its spoken label.
    static void dressBackButton(platform::ui::Button& button);
};

}  // namespace palvexa
