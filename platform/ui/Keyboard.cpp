/*
 * Models the on-screen keyboard as a visible flag and a height, and announces changes through the
 * notification center. A change posts its "will" notification at once and its "did" notification
 * after the animation time, both with the same dictionary. The static readers turn such a
 * dictionary back into a frame and a duration.
 */
#include "platform/ui/Keyboard.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Traits.h"

namespace platform::ui {
namespace {

Value frameValue(const Rect& r) {
    return Value::Dictionary{{"x", r.origin.x}, {"y", r.origin.y}, {"width", r.size.width}, {"height", r.size.height}};
}

}  // namespace

Keyboard& Keyboard::shared() {
    static auto* keyboard = new Keyboard();  // main thread only, never destroyed
    return *keyboard;
}

Rect Keyboard::frame() const {
    const Rect screen = Screen::main().bounds();
    // Hidden means the same size just below the screen: on a screen 800 points high, a height of
    // 300 puts the top at 500 when visible and 800 when hidden.
    return {0, visible_ ? screen.maxY() - height_ : screen.maxY(), screen.size.width, height_};
}

std::optional<Rect> Keyboard::frame(const Value::Dictionary& userInfo, const std::string& key) {
    const auto found = userInfo.find(key);
    if (found == userInfo.end()) return std::nullopt;
    auto number = [&](const char* name) {
        return found->second.find(name) ? found->second.find(name)->numberAsDouble() : std::nullopt;
    };
    const auto x = number("x"), y = number("y"), width = number("width"), height = number("height");
    // A frame needs all four numbers; one missing or not numeric gives no frame at all.
    if (!x || !y || !width || !height) return std::nullopt;
    return Rect(*x, *y, *width, *height);
}

double Keyboard::animationDuration(const Value::Dictionary& userInfo) {
    const auto found = userInfo.find(kKeyboardAnimationDurationUserInfoKey);
    return found == userInfo.end() ? 0 : found->second.numberAsDouble().value_or(0);
}

void Keyboard::setVisible(bool visible) {
    if (visible == visible_) return;
    // Taken before the flag changes, because frame() depends on it.
    const Rect begin = frame();
    visible_ = visible;
    const Value::Dictionary info{{kKeyboardFrameBeginUserInfoKey, frameValue(begin)},
                                 {kKeyboardFrameEndUserInfoKey, frameValue(frame())},
                                 {kKeyboardAnimationDurationUserInfoKey, kAnimationDuration},
                                 {kKeyboardAnimationCurveUserInfoKey, 7}};
    NotificationCenter::defaultCenter().post(visible ? kKeyboardWillShowNotification : kKeyboardWillHideNotification,
                                             this, info);
    const char* did = visible ? kKeyboardDidShowNotification : kKeyboardDidHideNotification;
    // The info is captured by value, so a later change does not alter what this one reports. The
    // shared keyboard is never destroyed, so the pointer outlasts the wait.
    DispatchQueue::main().asyncAfter(kAnimationDuration,
                                     [this, did, info] { NotificationCenter::defaultCenter().post(did, this, info); });
}

// Posts nothing, and a "did" notification already queued still arrives.
void Keyboard::reset() {
    visible_ = false;
    height_ = 300;
}

}  // namespace platform::ui
