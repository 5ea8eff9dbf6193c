/*
 * Keeps the newest log entries in a deque and redraws them as one text, while the panel jumps
 * between two fixed origins. A write goes into the deque whether or not writing is paused;
 * `stopWrite` holds back just the redraw, so resuming catches up from the deque. Opening and
 * closing change the frame alone and leave the pause as it was.
 */
#include "ViewControllers/Map/Debug/DebugView.h"

#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/LayoutConstraint.h"
#include "platform/ui/Traits.h"

namespace palvexa {

using platform::ui::Color;
using platform::ui::LayoutConstraint;

namespace {
double screenWidth() { return platform::ui::Screen::main().bounds().size.width; }
}  // namespace

// The 50 extra points are the button's width. On a 400-point screen the closed panel starts at
// -400, so the text is off screen and the button covers 0 to 50; open, it starts at 0, the text
// fills the screen and the button lies beyond the right edge, which leaves the swipe to close it.
DebugView::DebugView(platform::ui::Rect)
    : textView(std::make_shared<platform::ui::TextView>()),
      button(std::make_shared<platform::ui::Button>()),
      sizeFrame{screenWidth() + 50, 250},
      openOrigin{0, 80},
      closeOrigin{-screenWidth(), 80} {
    setFrame({closeOrigin, sizeFrame});
    setBackgroundColor(Color::clear());

    textView->setEditable(false);
    textView->setBackgroundColor(Color::white());
    textView->setTextContainerInset({10, 10, 10, 10});
    button->setTitle("D");
    button->setTitleColor(Color::black());
    button->setBackgroundColor(Color::white());
    button->addTarget(this, &DebugView::open, platform::ui::kTouchUpInside);
    for (const auto& child : {std::static_pointer_cast<View>(textView), std::static_pointer_cast<View>(button)}) {
        child->setTranslatesAutoresizingMaskIntoConstraints(false);
        addSubview(child);
    }
    const std::map<std::string, std::shared_ptr<View>> views{{"t", textView}, {"b", button}};
    LayoutConstraint::activateFormats({"|-0-[t]-0-[b(50)]-0-|", "V:|-0-[t]-0-|", "V:|-0-[b(50)]"}, views);

    auto swipeLeft = std::make_shared<platform::ui::SwipeGestureRecognizer>(this, &DebugView::close);
    swipeLeft->setDirection(platform::ui::kSwipeLeft);
    addGestureRecognizer(swipeLeft);
    auto swipeRight = std::make_shared<platform::ui::SwipeGestureRecognizer>(this, &DebugView::writeOption);
    swipeRight->setDirection(platform::ui::kSwipeRight);
    addGestureRecognizer(swipeRight);
}

void DebugView::open() { setFrame({openOrigin, sizeFrame}); }

void DebugView::close() { setFrame({closeOrigin, sizeFrame}); }

void DebugView::writeOption() {
    stopWrite = !stopWrite;
    textView->setBackgroundColor(stopWrite ? Color::rgb255(170, 170, 170) : Color::white());
    if (!stopWrite) showLines();
}

void DebugView::writeInConsole(const std::string& text) {
    lines_.push_back(text);
    // One entry comes in per call, so dropping one holds the limit: the 201st write removes the
    // first.
    if (lines_.size() > kKeptLines) lines_.pop_front();
    if (!stopWrite) showLines();
}

void DebugView::showLines() {
    std::string shown;
    for (const auto& line : lines_) shown += line + "\n";
    textView->setText(std::move(shown));
}

}  // namespace palvexa
