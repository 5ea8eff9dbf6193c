#pragma once

#include <memory>
#include <vector>

#include "platform/ui/View.h"

namespace platform::ui {

class ViewController;

// The top of a view tree on the screen: shows its root controller's view, with presented
// controllers' views above it, and keeps the first responder (keyboard focus).
class Window : public View {
public:
    Window();
    ~Window() override;

    void setRootViewController(std::shared_ptr<ViewController> controller);
    ViewController* rootViewController() const { return root_.get(); }
    // Shows the window: its root controller appears.
    void makeKeyAndVisible();
    bool isVisible() const { return visible_; }
    static Window* keyWindow();

    // The insets that status bar and home indicator take (47 top, 34 bottom for a phone).
    EdgeInsets windowSafeAreaInsets() const { return safeArea_; }
    void setWindowSafeAreaInsets(EdgeInsets insets) { safeArea_ = insets; }

    View* firstResponder() const { return firstResponder_.get(); }
    // Moves keyboard focus (nullptr: none). The current responder may refuse to give it up unless
    // `force`; the keyboard follows whether the new responder wants it.
    bool makeFirstResponder(View* responder, bool force = false);

    // The last presented controller, else the root.
    ViewController* topViewController() const;
    // Whether a presented controller's view lies above the view, so touches cannot reach it.
    bool isCoveredByPresentation(const View& view) const;

    // Called by views when controllers' root views entered or left this window.
    void controllerViewsMoved(const std::vector<View*>& roots, bool entered);
    // Tells every view and controller on this window that the traits changed.
    void traitsChanged(const TraitCollection& previous);

private:
    std::shared_ptr<ViewController> root_;
    EdgeInsets safeArea_{47, 0, 34, 0};
    WeakRef<View> firstResponder_;
    bool visible_ = false;
};

}  // namespace platform::ui
