#include "platform/ui/testing/SimulatedUser.h"

#include "platform/ui/AlertController.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/Window.h"

namespace platform::ui {
namespace {

template <class Recognizer>
Recognizer* findRecognizer(View& view, const std::function<bool(Recognizer&)>& accepts = {}) {
    for (const auto& recognizer : view.gestureRecognizers()) {
        auto* typed = dynamic_cast<Recognizer*>(recognizer.get());
        if (typed && typed->isEnabled() && (!accepts || accepts(*typed))) return typed;
    }
    return nullptr;
}

// A single tap goes to recognizers of one tap and to views; a double tap only to recognizers of two.
bool deliverTap(View& hit, Point location, int taps = 1) {
    for (View* view = &hit; view; view = view->superview()) {
        const Point here = hit.convert(location, view);
        if (auto* tap = findRecognizer<TapGestureRecognizer>(
                *view, [taps](TapGestureRecognizer& r) { return r.numberOfTapsRequired() == taps; })) {
            tap->deliver(GestureState::ended, here);
            return true;
        }
        if (taps == 1 && view->handleTap(hit, here)) return true;
    }
    return false;
}

}  // namespace

bool SimulatedUser::isReachable(const View& view) {
    Window* window = view.window();
    if (!window || !window->isVisible()) return false;
    for (const View* v = &view; v; v = v->superview()) {
        if (v->isHidden() || v->alpha() <= 0.01 || !v->isUserInteractionEnabled() || !isFinite(v->frame()))
            return false;
    }
    return !window->isCoveredByPresentation(view);
}

bool SimulatedUser::tap(View& view) {
    if (!isReachable(view)) return false;
    return deliverTap(view, view.bounds().center());
}

bool SimulatedUser::doubleTap(View& view) {
    if (!isReachable(view)) return false;
    return deliverTap(view, view.bounds().center(), 2);
}

bool SimulatedUser::tap(View& window, Point point) {
    // The finger lands on what the screen shows: the frames the constraints solve to.
    window.layoutIfNeeded();
    View* hit = window.hitTest(point);
    return hit && tap(*hit);
}

bool SimulatedUser::swipe(View& view, SwipeDirection direction) {
    if (!isReachable(view)) return false;
    for (View* v = &view; v; v = v->superview()) {
        auto* swipe = findRecognizer<SwipeGestureRecognizer>(
            *v, [direction](SwipeGestureRecognizer& r) { return (r.direction() & direction) != 0; });
        if (swipe) {
            swipe->deliver(GestureState::ended, view.convert(view.bounds().center(), v));
            return true;
        }
    }
    return false;
}

SimulatedUser::Pan SimulatedUser::startPan(View& view, Point point) {
    Pan pan;
    if (!isReachable(view)) return pan;
    for (View* v = &view; v; v = v->superview()) {
        if (auto* recognizer = findRecognizer<PanGestureRecognizer>(*v)) {
            pan.recognizer_ = recognizer;
            pan.view_ = &view;
            recognizer->deliver(GestureState::began, view.convert(point, v));
            break;
        }
    }
    return pan;
}

void SimulatedUser::Pan::moveTo(Point point) {
    if (recognizer_) recognizer_->deliver(GestureState::changed, view_->convert(point, recognizer_->view()));
}

void SimulatedUser::Pan::end(Point point) {
    if (recognizer_) recognizer_->deliver(GestureState::ended, view_->convert(point, recognizer_->view()));
    recognizer_ = nullptr;
}

void SimulatedUser::Pan::cancel() {
    if (recognizer_) recognizer_->deliver(GestureState::cancelled, recognizer_->location(nullptr));
    recognizer_ = nullptr;
}

bool SimulatedUser::type(TextField& field, const std::string& text) {
    if (!field.isEditing() && !tap(field)) return false;
    return field.type(text);
}

bool SimulatedUser::type(TextView& view, const std::string& text) {
    if (!view.isFirstResponder() && !tap(view)) return false;
    return view.type(text);
}

bool SimulatedUser::pressReturn(TextField& field) { return field.pressReturn(); }

bool SimulatedUser::pressClear(TextField& field) { return isReachable(field) && field.pressClear(); }

bool SimulatedUser::tapLink(TextView& view, const std::string& url) {
    if (!isReachable(view)) return false;
    for (const auto& link : view.links()) {
        if (link.url == url) return view.openLink(link);
    }
    return false;
}

bool SimulatedUser::tapAlertAction(AlertController& alert, const std::string& title) {
    Button* button = alert.button(title);
    return button && tap(*button);
}

bool SimulatedUser::escape(View& element) { return Accessibility::performEscape(element); }

}  // namespace platform::ui
