/*
 * Turns a test's gestures into calls on recognizers and views, after checking that a finger could
 * make them. land() lays out the window, looks for a reason to refuse and hit-tests the middle of
 * the visible part; taps, swipes and pans go through it first. A tap then travels from the hit
 * view outwards in deliverTap(), while swipes and pans look for a recognizer from the named view
 * outwards. Typing taps first when the field is not yet active. Refusals carry their reason into
 * the test result, except in startPan(), which answers an invalid Pan.
 */
#include "platform/ui/testing/SimulatedUser.h"

#include <algorithm>

#include "platform/ui/AlertController.h"
#include "platform/ui/Control.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/ViewDescription.h"

namespace platform::ui {
namespace {

template <class Recognizer>
Recognizer* findRecognizer(View& view, const std::function<bool(Recognizer&)>& accepts = {}) {
    // Takes the first enabled recognizer of the type, in the view's own order; without a condition
    // any such one will do.
    for (const auto& recognizer : view.gestureRecognizers()) {
        auto* typed = dynamic_cast<Recognizer*>(recognizer.get());
        if (typed && typed->isEnabled() && (!accepts || accepts(*typed))) return typed;
    }
    return nullptr;
}

// A single tap goes to recognizers of one tap and to views; a double tap only to recognizers of two.
bool deliverTap(View& hit, Point location, int taps = 1) {
    for (View* view = &hit; view; view = view->superview()) {
        // The location is in the hit view's coordinates, so each step converts from there and not
        // from the view before.
        const Point here = hit.convert(location, view);
        if (auto* tap = findRecognizer<TapGestureRecognizer>(
                *view, [taps](TapGestureRecognizer& r) { return r.numberOfTapsRequired() == taps; })) {
            // A tap is delivered as one finished gesture, with no began before it. The first taker
            // ends the walk, so views further out get nothing.
            tap->deliver(GestureState::ended, here);
            return true;
        }
        // Asked only after the view's own recognizers, which therefore win over its built-in
        // handling. A view that answers false passes the tap on to its superview.
        if (taps == 1 && view->handleTap(hit, here)) return true;
    }
    return false;
}

Rect intersection(const Rect& a, const Rect& b) {
    const double minX = std::max(a.minX(), b.minX()), minY = std::max(a.minY(), b.minY());
    const double maxX = std::min(a.maxX(), b.maxX()), maxY = std::min(a.maxY(), b.maxY());
    return {minX, minY, std::max(0.0, maxX - minX), std::max(0.0, maxY - minY)};
}

// Where a finger lands on a view: the view the window's hit test finds at the middle of the view's
// visible part, and that point in the window; or why the finger cannot land.
struct Landing {
    // Filled exactly when hit is null, so callers test hit and report this.
    std::string refusal;
    View* hit = nullptr;
    Point at;
};

// Why nothing on the way from the view to the window lets a touch through, empty when all do.
std::string blockerOnTheWay(const View& view) {
    // Starts at the view itself and goes outwards, so the innermost blocker is the one named.
    for (const View* v = &view; v; v = v->superview()) {
        const std::string who = v == &view ? "it" : "the view around it, " + describe(*v) + ",";
        if (v->isHidden()) return who + " is hidden";
        if (v->alpha() <= 0.01) return who + " is transparent";
        if (!v->isUserInteractionEnabled()) return who + " takes no touches";
        if (!isFinite(v->frame())) return who + " has no finite frame";
        // A disabled control blocks what is inside it too: the title label of a disabled button is
        // refused with the button named.
        if (const auto* control = dynamic_cast<const Control*>(v); control && !control->isEnabled()) {
            return who + " is disabled";
        }
    }
    return "";
}

Landing refusal(std::string why) {
    Landing landing;
    landing.refusal = std::move(why);
    return landing;
}

// The checks run from the most telling reason to the least. The hit test comes last, since it
// could only say that something else, or nothing, was found.
Landing land(View& view) {
    Window* window = view.window();
    if (!window || !window->isVisible()) return refusal("it is in no shown window");
    // The finger lands on what the screen shows: the frames the constraints solve to.
    window->layoutIfNeeded();
    if (std::string blocker = blockerOnTheWay(view); !blocker.empty()) return refusal(blocker);
    const Rect own = view.convert(view.bounds(), nullptr);
    if (own.isEmpty()) return refusal("it is zero-sized (" + describe(own) + ")");
    if (!own.intersects(window->bounds())) return refusal("it lies outside the window " + describe(window->bounds()));
    // A touch reaches a view only through every view around it, clipped or not.
    Rect visible = own;
    // Starts from the full frame and shrinks it with each superview, whether that one clips or
    // not.
    for (const View* around = view.superview(); around; around = around->superview()) {
        visible = intersection(visible, around->convert(around->bounds(), nullptr));
        if (visible.isEmpty()) return refusal("it lies outside the view around it, " + describe(*around));
    }
    // Asked before the hit test, so that the message names the presented screen and not some view
    // inside it.
    if (window->isCoveredByPresentation(view)) {
        const ViewController* top = window->topViewController();
        const View* presented = top ? top->viewIfLoaded() : nullptr;
        return refusal("it is covered by the presented screen" +
                       (presented ? " " + describe(*presented) : std::string()));
    }
    // The middle of the visible part, not of the view: when only y 60 to 100 of a view spanning 0
    // to 100 is visible, the finger lands at 80 and not at 50.
    const Point at = visible.center();
    View* hit = window->hitTest(at);
    if (!hit) return refusal("nothing takes a touch at " + describe(Rect{at, {}}));
    // Landing on a subview counts as reaching the view, because an untaken tap travels outwards to
    // it.
    if (hit != &view && !hit->isDescendant(&view)) {
        if (view.isDescendant(hit))
            return refusal("the touch at its middle lands on the view around it, " + describe(*hit));
        return refusal("it is covered by " + describe(*hit));
    }
    Landing landing;
    landing.hit = hit;
    landing.at = at;
    return landing;
}

::testing::AssertionResult refused(const View& view, const std::string& why) {
    return ::testing::AssertionFailure() << describe(view) << " cannot be touched: " << why;
}

::testing::AssertionResult tapped(View& view, int taps) {
    const Landing landing = land(view);
    if (!landing.hit) return refused(view, landing.refusal);
    // landing.at is in window coordinates and deliverTap() wants the hit view's. The tap also
    // succeeds when a view around the target takes it.
    if (!deliverTap(*landing.hit, landing.hit->window()->convert(landing.at, landing.hit), taps)) {
        return ::testing::AssertionFailure() << "nothing took the tap on " << describe(view);
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult result(bool done, const View& view, const char* what) {
    if (done) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << describe(view) << ": " << what;
}

}  // namespace

::testing::AssertionResult SimulatedUser::isReachable(View& view) {
    const Landing landing = land(view);
    // Delivers nothing, but land() may lay the window out.
    return landing.hit ? ::testing::AssertionSuccess() : refused(view, landing.refusal);
}

::testing::AssertionResult SimulatedUser::tap(View& view) { return tapped(view, 1); }

::testing::AssertionResult SimulatedUser::doubleTap(View& view) { return tapped(view, 2); }

::testing::AssertionResult SimulatedUser::tap(View& window, Point point) {
    // The point is in the coordinates of the view passed in. No reach checks are made here beyond
    // the hit test.
    window.layoutIfNeeded();
    View* hit = window.hitTest(point);
    if (!hit) return ::testing::AssertionFailure() << "nothing takes a touch at " << describe(Rect{point, {}});
    // A finger landing on a disabled control is not refused: the control passes the touch on.
    if (!deliverTap(*hit, window.convert(point, hit))) {
        return ::testing::AssertionFailure() << "nothing took the tap on " << describe(*hit);
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult SimulatedUser::swipe(View& view, SwipeDirection direction) {
    const Landing landing = land(view);
    if (!landing.hit) return refused(view, landing.refusal);
    // Starts at the named view, not at the one hit, so a recognizer on a subview is not found.
    for (View* v = &view; v; v = v->superview()) {
        auto* swipe = findRecognizer<SwipeGestureRecognizer>(
            *v, [direction](SwipeGestureRecognizer& r) { return (r.direction() & direction) != 0; });
        if (swipe) {
            swipe->deliver(GestureState::ended, view.window()->convert(landing.at, v));
            return ::testing::AssertionSuccess();
        }
    }
    return ::testing::AssertionFailure() << "nothing took the swipe on " << describe(view);
}

SimulatedUser::Pan SimulatedUser::startPan(View& view, Point point) {
    Pan pan;
    // Reach is judged at the middle of the visible part, although the pan begins at the caller's
    // point. The caller learns of a refusal from isValid().
    if (!land(view).hit) return pan;
    for (View* v = &view; v; v = v->superview()) {
        if (auto* recognizer = findRecognizer<PanGestureRecognizer>(*v)) {
            pan.recognizer_ = recognizer;
            // Kept apart from the recognizer's view, which may be one further out: later points
            // are given in the coordinates of this view. Both pointers are unowned, so the views
            // must outlive the pan.
            pan.view_ = &view;
            recognizer->deliver(GestureState::began, view.convert(point, v));
            break;
        }
    }
    return pan;
}

void SimulatedUser::Pan::moveTo(Point point) {
    // Does nothing on a pan that never began or is over.
    if (recognizer_) recognizer_->deliver(GestureState::changed, view_->convert(point, recognizer_->view()));
}

void SimulatedUser::Pan::end(Point point) {
    if (recognizer_) recognizer_->deliver(GestureState::ended, view_->convert(point, recognizer_->view()));
    // Marks the pan as over: isValid() turns false and later calls deliver nothing.
    recognizer_ = nullptr;
}

void SimulatedUser::Pan::cancel() {
    if (recognizer_) recognizer_->deliver(GestureState::cancelled, recognizer_->location(nullptr));
    recognizer_ = nullptr;
}

::testing::AssertionResult SimulatedUser::type(TextField& field, const std::string& text) {
    if (!field.isEditing()) {
        // Only a field not yet editing is tapped, so a second call types on without another touch.
        // A refused tap is returned as it is and nothing is typed.
        if (auto touched = tap(field); !touched) return touched;
    }
    return result(field.type(text), field, "takes no typing");
}

::testing::AssertionResult SimulatedUser::type(TextView& view, const std::string& text) {
    if (!view.isFirstResponder()) {
        // A text view counts as active once it is first responder; otherwise the steps are those
        // for a field.
        if (auto touched = tap(view); !touched) return touched;
    }
    return result(view.type(text), view, "takes no typing");
}

// Makes no reach check and passes on the field's own answer.
bool SimulatedUser::pressReturn(TextField& field) { return field.pressReturn(); }

::testing::AssertionResult SimulatedUser::pressClear(TextField& field) {
    // Reach is checked for the field as a whole, not for the clear button's own place.
    if (auto reachable = isReachable(field); !reachable) return reachable;
    return result(field.pressClear(), field, "shows no clear button");
}

::testing::AssertionResult SimulatedUser::tapLink(TextView& view, const std::string& url) {
    if (auto reachable = isReachable(view); !reachable) return reachable;
    for (const auto& link : view.links()) {
        // The first link with exactly this address decides the result, even when it does not open;
        // later ones are not tried.
        if (link.url == url) return result(view.openLink(link), view, "did not open the link");
    }
    return ::testing::AssertionFailure() << describe(view) << " shows no link to " << url;
}

::testing::AssertionResult SimulatedUser::tapAlertAction(AlertController& alert, const std::string& title) {
    Button* button = alert.button(title);
    if (!button) return ::testing::AssertionFailure() << "the alert has no button \"" << title << "\"";
    // Goes through the full tap, so a button that is in no shown window is refused with the
    // reason.
    return tap(*button);
}

// Goes straight to the element, with no hit test or reach check.
bool SimulatedUser::escape(View& element) { return Accessibility::performEscape(element); }

}  // namespace platform::ui
