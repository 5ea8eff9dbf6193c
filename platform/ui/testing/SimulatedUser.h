#pragma once

#include <string>

#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/View.h"

namespace platform::ui {

class AlertController;
class TextField;
class TextView;

// A person using the screen, for tests: taps, swipes, drags and typing reach views the way touches
// would. A view counts as reachable when it is in a window, it and every view above it are shown
// (not hidden, not transparent) and take touches, and no presented screen lies over it.
class SimulatedUser {
public:
    // A tap at the view's centre. The touch goes from the view outwards: the first enabled tap
    // recognizer, control or list on the way takes it. False when the view is out of reach or
    // nothing took the tap.
    static bool tap(View& view);
    // Two quick taps at the view's centre, taken only by a tap recognizer that needs two taps.
    static bool doubleTap(View& view);
    // A tap at a point of the window, on the view hit-tested there.
    static bool tap(View& window, Point point);
    // A swipe over the view, taken by the first swipe recognizer for that direction on the way out.
    static bool swipe(View& view, SwipeDirection direction);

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
    static bool type(TextField& field, const std::string& text);
    static bool type(TextView& view, const std::string& text);
    static bool pressReturn(TextField& field);
    static bool pressClear(TextField& field);
    // Taps the first link of the text view whose address is `url`.
    static bool tapLink(TextView& view, const std::string& url);
    // Taps the alert's button of that title.
    static bool tapAlertAction(AlertController& alert, const std::string& title);
    // The screen reader's escape gesture on the element.
    static bool escape(View& element);

    static bool isReachable(const View& view);
};

}  // namespace platform::ui
