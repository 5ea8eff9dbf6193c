/*
 * Imitates a screen reader over a view tree: it keeps the on/off state and a log of posts in one
 * process-wide record, works out which elements would be visited, and builds the words for each.
 * elements() first narrows the tree to the last visible modal view, then walks what is left.
 * Posting only adds to the log until clearPosted() empties it, while switching the reader on or
 * off sends a notification.
 */
#include "platform/ui/Accessibility.h"

#include "platform/foundation/Localization.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"

namespace platform::ui {
namespace {

struct ReaderState {
    bool running = false;
    std::vector<Accessibility::Posted> posted;
};

ReaderState& reader() {
    static auto* state = new ReaderState();  // main thread only, never destroyed
    return *state;
}

// Looks at this view only; the walks below stop at a view that fails, which hides its subtree too.
bool shown(const View& view) { return !view.isHidden() && view.alpha() > 0.01; }

void collect(View& view, std::vector<View*>& elements) {
    if (!shown(view)) return;
    // An element stands for everything inside it, so the walk goes no deeper.
    if (view.isAccessibilityElement()) {
        elements.push_back(&view);
        return;
    }
    if (view.accessibilityElementsHidden()) return;
    // A container's own list replaces its subviews, so an empty list yields nothing; null entries
    // are skipped.
    if (const auto& listed = view.accessibilityElements()) {
        for (const auto& element : *listed) {
            if (View* shownElement = element.get()) collect(*shownElement, elements);
        }
        return;
    }
    for (const auto& subview : view.subviews()) collect(*subview, elements);
}

// The last visible modal view under the view, in drawing order.
View* lastModal(View& view) {
    if (!shown(view)) return nullptr;
    View* found = view.accessibilityViewIsModal() ? &view : nullptr;
    for (const auto& subview : view.subviews()) {
        // A later or deeper match overwrites an earlier one: of two sibling modals the second
        // wins, and a modal inside a modal wins over the outer one.
        if (View* inner = lastModal(*subview)) found = inner;
    }
    return found;
}

}  // namespace

bool Accessibility::isVoiceOverRunning() { return reader().running; }

void Accessibility::setVoiceOverRunning(bool running) {
    if (reader().running == running) return;
    // Set before posting, so observers that ask isVoiceOverRunning() already get the new value.
    reader().running = running;
    NotificationCenter::defaultCenter().post(kVoiceOverStatusDidChangeNotification);
}

void Accessibility::post(Kind kind, View* element) { reader().posted.push_back({kind, element, ""}); }

void Accessibility::announce(const std::string& text) {
    reader().posted.push_back({Kind::announcement, nullptr, text});
}

std::vector<Accessibility::Posted> Accessibility::posted() { return reader().posted; }

void Accessibility::clearPosted() { reader().posted.clear(); }

std::vector<View*> Accessibility::elements(View& root) {
    View* scope = lastModal(root);
    std::vector<View*> elements;
    collect(scope ? *scope : root, elements);
    return elements;
}

std::string Accessibility::spokenText(const View& element) {
    const AccessibilityTraits traits = element.accessibilityTraits();
    std::vector<std::string> parts;
    if (traits & kTraitSelected) parts.push_back(localized("selected"));
    parts.push_back(element.accessibilityLabel());
    parts.push_back(element.accessibilityValue());
    if (traits & kTraitButton) parts.push_back(localized("button"));
    if (traits & kTraitLink) parts.push_back(localized("link"));
    if (traits & kTraitHeader) parts.push_back(localized("heading"));
    if (traits & kTraitImage) parts.push_back(localized("image"));
    if (traits & kTraitAdjustable) parts.push_back(localized("adjustable"));
    if (traits & kTraitNotEnabled) parts.push_back(localized("dimmed"));
    parts.push_back(element.accessibilityHint());
    // Empty parts leave no stray comma: a selected button labelled "Play" with no value or hint
    // gives "selected, Play, button" when the words are not translated.
    std::string text;
    for (const auto& part : parts) {
        if (part.empty()) continue;
        if (!text.empty()) text += ", ";
        text += part;
    }
    return text;
}

bool Accessibility::performEscape(View& element) {
    // The responder chain: each view, then the controller whose root view it is, then the superview.
    for (View* view = &element; view; view = view->superview()) {
        if (view->accessibilityPerformEscape()) return true;
        if (ViewController* controller = view->viewController();
            controller && controller->accessibilityPerformEscape()) {
            return true;
        }
    }
    return false;
}

}  // namespace platform::ui
