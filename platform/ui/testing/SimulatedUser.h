#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/View.h"

namespace platform::ui {

class AlertController;
class TextField;
class TextView;

// A person using the screen, for tests: taps, swipes, drags and typing reach views the way a finger
// would. A finger reaches a view when the view is in a shown window, it and every view around it are
// shown (not hidden, not transparent), take touches and are enabled, it has a size, part of it lies
// inside the window and inside every view around it, no presented screen lies over it, and the
// window's hit test at the middle of that visible part finds it (or a view inside it), not another
// view over it. Each gesture answers a test result that says why it could not be made.
class SimulatedUser {
public:
    // A tap at the middle of the view's visible part, through the window's hit test. The touch goes
    // from the view found there outwards: the first enabled tap recognizer, control or list on the
    // way takes it. Fails, saying why, when the view is out of reach or nothing took the tap.
    static ::testing::AssertionResult tap(View& view);
    // Two quick taps there, taken only by a tap recognizer that needs two taps.
    static ::testing::AssertionResult doubleTap(View& view);
    // A tap at a point of the window, on the view the window's hit test finds there; a disabled
    // control there passes the touch on, as on the platform.
    static ::testing::AssertionResult tap(View& window, Point point);
    // A swipe over the view, taken by the first swipe recognizer for that direction on the way out.
    static ::testing::AssertionResult swipe(View& view, SwipeDirection direction);

    // A drag with one finger, begun on a view that has (or is inside one that has) a pan recognizer.
    class Pan {
    public:
        bool isValid() const { return recognizer_ != nullptr; }
        // Moves the finger to a point of the view the pan began on.
        void moveTo(Point point);
        void end(Point point);
        void cancel();

    private:
        friend class SimulatedUser;
        PanGestureRecognizer* recognizer_ = nullptr;
        View* view_ = nullptr;
    };
    static Pan startPan(View& view, Point point);

    // Taps into the field or text view (which then edits) and types the text key by key.
    static ::testing::AssertionResult type(TextField& field, const std::string& text);
    static ::testing::AssertionResult type(TextView& view, const std::string& text);
    static bool pressReturn(TextField& field);
    static ::testing::AssertionResult pressClear(TextField& field);
    // Taps the first link of the text view whose address is `url`.
    static ::testing::AssertionResult tapLink(TextView& view, const std::string& url);
    // Taps the alert's button of that title.
    static ::testing::AssertionResult tapAlertAction(AlertController& alert, const std::string& title);
    // The screen reader's escape gesture on the element.
    static bool escape(View& element);

    // Whether a finger can reach the view (see above), and why not.
    static ::testing::AssertionResult isReachable(View& view);
};

}  // namespace platform::ui
