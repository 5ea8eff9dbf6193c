#pragma once

#include <optional>
#include <string>

#include "platform/foundation/Value.h"
#include "platform/ui/Geometry.h"

namespace platform::ui {

// Posted on the default centre as the keyboard comes and goes; the user info holds the frames in
// screen coordinates (dictionaries of "x", "y", "width", "height"), the duration and the curve.
inline constexpr const char* kKeyboardWillShowNotification = "platform.ui.keyboardWillShow";
inline constexpr const char* kKeyboardDidShowNotification = "platform.ui.keyboardDidShow";
inline constexpr const char* kKeyboardWillHideNotification = "platform.ui.keyboardWillHide";
inline constexpr const char* kKeyboardDidHideNotification = "platform.ui.keyboardDidHide";
inline constexpr const char* kKeyboardFrameBeginUserInfoKey = "frameBegin";
inline constexpr const char* kKeyboardFrameEndUserInfoKey = "frameEnd";
inline constexpr const char* kKeyboardAnimationDurationUserInfoKey = "animationDuration";
inline constexpr const char* kKeyboardAnimationCurveUserInfoKey = "animationCurve";

// The on-screen keyboard: it rises while a text field or editable text view is the first responder.
class Keyboard {
public:
    static Keyboard& shared();

    bool isVisible() const { return visible_; }
    double height() const { return height_; }
    void setHeight(double height) { height_ = height; }
    // Where the keyboard is on screen (below the screen while hidden).
    Rect frame() const;
    static constexpr double kAnimationDuration = 0.25;

    static std::optional<Rect> frame(const Value::Dictionary& userInfo, const std::string& key);
    static double animationDuration(const Value::Dictionary& userInfo);

    // Raises or lowers it, posting the notifications (the "did" ones after the animation).
    void setVisible(bool visible);
    void reset();

private:
    bool visible_ = false;
    double height_ = 300;
};

}  // namespace platform::ui
