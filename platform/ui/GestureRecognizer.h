#pragma once

#include <cstdint>
#include <functional>

#include "platform/ui/Geometry.h"
#include "platform/ui/Object.h"
#include "platform/ui/TargetActions.h"

namespace platform::ui {

class View;

enum class GestureState { possible, began, changed, ended, cancelled, failed };

enum SwipeDirection : std::uint32_t { kSwipeRight = 1, kSwipeLeft = 2, kSwipeUp = 4, kSwipeDown = 8 };

// Turns touches on its view into a gesture and tells its targets. Touches come from SimulatedUser.
class GestureRecognizer : public virtual Lifetime {
public:
    GestureRecognizer() = default;
    template <class T, class Action>
    GestureRecognizer(T* target, Action action) {
        addTarget(target, action);
    }

    template <class T>
    void addTarget(T* target, void (T::*action)()) {
        actions_.add(target, action, 1);
    }
    template <class T, class S>
    void addTarget(T* target, void (T::*action)(S&)) {
        actions_.add(target, action, 1);
    }
    void addAction(std::function<void(GestureRecognizer&)> action) { actions_.add(std::move(action), 1); }
    void removeTarget(const void* target) { actions_.remove(target); }

    GestureState state() const { return state_; }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool cancelsTouchesInView() const { return cancelsTouchesInView_; }
    void setCancelsTouchesInView(bool cancels) { cancelsTouchesInView_ = cancels; }
    View* view() const { return view_; }
    // Where the touch is, in the given view's coordinates (the recognizer's view when null).
    Point location(const View* in) const;

    // Moves the gesture to a state at a point of the recognizer's view and tells the targets.
    virtual void deliver(GestureState state, Point location);

private:
    friend class View;
    View* view_ = nullptr;
    TargetActions<GestureRecognizer> actions_;
    GestureState state_ = GestureState::possible;
    Point location_;
    bool enabled_ = true;
    bool cancelsTouchesInView_ = true;
};

class TapGestureRecognizer : public GestureRecognizer {
public:
    using GestureRecognizer::GestureRecognizer;
    int numberOfTapsRequired() const { return taps_; }
    void setNumberOfTapsRequired(int taps) { taps_ = taps; }

private:
    int taps_ = 1;
};

class PanGestureRecognizer : public GestureRecognizer {
public:
    using GestureRecognizer::GestureRecognizer;
    // How far the touch moved since the pan began (or since the last setTranslation).
    Point translation(const View* in) const;
    void setTranslation(Point translation, const View* in);
    void deliver(GestureState state, Point location) override;

private:
    Point start_;
};

class SwipeGestureRecognizer : public GestureRecognizer {
public:
    using GestureRecognizer::GestureRecognizer;
    std::uint32_t direction() const { return direction_; }
    void setDirection(std::uint32_t direction) { direction_ = direction; }

private:
    std::uint32_t direction_ = kSwipeRight;
};

}  // namespace platform::ui
