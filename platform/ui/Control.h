#pragma once

#include <cstdint>
#include <functional>

#include "platform/ui/TargetActions.h"
#include "platform/ui/View.h"

namespace platform::ui {

enum ControlEvent : std::uint32_t {
    kTouchDown = 1 << 0,
    kTouchUpInside = 1 << 6,
    kTouchUpOutside = 1 << 7,
    kValueChanged = 1 << 12,
    kPrimaryActionTriggered = 1 << 13,
    kEditingDidBegin = 1 << 16,
    kEditingChanged = 1 << 17,
    kEditingDidEnd = 1 << 18,
    kEditingDidEndOnExit = 1 << 19,
};

// Combinable states; the per-state values of controls fall back to normal.
enum ControlState : std::uint32_t { kStateNormal = 0, kStateHighlighted = 1, kStateDisabled = 2, kStateSelected = 4 };

enum class ContentHorizontalAlignment { center, left, right, fill, leading, trailing };
enum class ContentVerticalAlignment { center, top, bottom, fill };

// A view that sends actions to targets on events.
class Control : public View {
public:
    using View::View;

    bool isEnabled() const { return enabled_; }
    virtual void setEnabled(bool enabled);
    bool isSelected() const { return selected_; }
    virtual void setSelected(bool selected);
    bool isHighlighted() const { return highlighted_; }
    virtual void setHighlighted(bool highlighted);
    std::uint32_t state() const;
    ContentHorizontalAlignment contentHorizontalAlignment() const { return horizontal_; }
    void setContentHorizontalAlignment(ContentHorizontalAlignment alignment) { horizontal_ = alignment; }
    ContentVerticalAlignment contentVerticalAlignment() const { return vertical_; }
    void setContentVerticalAlignment(ContentVerticalAlignment alignment) { vertical_ = alignment; }

    template <class T, class Action>
    void addTarget(T* target, Action action, std::uint32_t events) {
        actions_.add(target, action, events);
    }
    void addAction(std::function<void(Control&)> action, std::uint32_t events) {
        actions_.add(std::move(action), events);
    }
    // Every pair of the target (nullptr: every pair).
    void removeTarget(const void* target) { actions_.remove(target); }
    void sendActions(std::uint32_t events) { actions_.send(*this, events); }
    size_t actionCount(std::uint32_t events) const { return actions_.count(events); }

    // A finger down and up inside an enabled control: highlighted while down, then touch-up-inside.
    bool handleTap(View& hit, Point location) override;

protected:
    AccessibilityTraits defaultAccessibilityTraits() const override;
    // Called after the state changed, for controls whose looks follow it.
    virtual void stateDidChange() {}

private:
    TargetActions<Control> actions_;
    bool enabled_ = true;
    bool selected_ = false;
    bool highlighted_ = false;
    ContentHorizontalAlignment horizontal_ = ContentHorizontalAlignment::center;
    ContentVerticalAlignment vertical_ = ContentVerticalAlignment::center;
};

}  // namespace platform::ui
