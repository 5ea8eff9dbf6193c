/*
 * Runs a window's life on the screen and passes appearance, focus and trait changes on to its
 * controllers. Appearance calls come in begin/end pairs and depend on visible_: a root set earlier
 * appears in makeKeyAndVisible, one set later appears at once. Child controllers get theirs
 * through controllerViewsMoved, which skips controllers without a parent, so a root is not told
 * twice.
 */
#include "platform/ui/Window.h"

#include "platform/ui/Keyboard.h"
#include "platform/ui/ViewController.h"

namespace platform::ui {
namespace {

// A function-local static is built on first use, so it does not depend on the initialisation order
// of other statics.
WeakRef<Window>& keyWindowRef() {
    static WeakRef<Window> key;
    return key;
}

// Goes depth first: the controller, its children, then whatever it presents.
void tellControllers(ViewController& controller, const TraitCollection& previous) {
    controller.traitCollectionDidChange(previous);
    for (const auto& child : controller.children()) tellControllers(*child, previous);
    if (ViewController* presented = controller.presentedViewController()) tellControllers(*presented, previous);
}

}  // namespace

Window::Window() : View(Screen::main().bounds()) {
    // A window is its own window, the end of the chain its subviews belong to.
    window_ = this;
    Screen::main().addWindow(this);
}

Window::~Window() { Screen::main().removeWindow(this); }

Window* Window::keyWindow() { return keyWindowRef().get(); }

void Window::setRootViewController(std::shared_ptr<ViewController> controller) {
    // The old root's view leaves between begin and end, while root_ still holds the controller.
    // viewIfLoaded avoids loading a view merely to remove it.
    if (root_) {
        if (visible_) root_->beginAppearance(false, false);
        if (root_->viewIfLoaded()) root_->viewIfLoaded()->removeFromSuperview();
        if (visible_) root_->endAppearance();
    }
    root_ = std::move(controller);
    if (!root_) return;
    auto rootView = root_->view();
    rootView->setFrame(bounds());
    rootView->setAutoresizingMask(kFlexibleWidth | kFlexibleHeight);
    if (visible_) root_->beginAppearance(true, false);
    // Index 0 keeps the root below subviews already here, such as presented ones.
    insertSubview(rootView, 0);
    if (visible_) root_->endAppearance();
}

void Window::makeKeyAndVisible() {
    // Set before the early return, so a visible window can become key again without its root
    // appearing twice.
    keyWindowRef() = this;
    if (visible_) return;
    visible_ = true;
    setHidden(false);
    if (root_) {
        root_->beginAppearance(true, false);
        root_->endAppearance();
    }
}

bool Window::makeFirstResponder(View* responder, bool force) {
    View* old = firstResponder();
    if (old == responder) return true;
    if (old && !force && !old->canResignFirstResponder()) return false;
    // Stored before the callbacks, so they already see the new responder.
    firstResponder_ = responder;
    if (old) old->didResignFirstResponder();
    if (responder) responder->didBecomeFirstResponder();
    // Read again because a callback may have moved the focus; the keyboard follows the final
    // responder.
    View* now = firstResponder();
    Keyboard::shared().setVisible(now && now->wantsKeyboard());
    return true;
}

ViewController* Window::topViewController() const {
    ViewController* top = root_.get();
    while (top && top->presentedViewController()) top = top->presentedViewController();
    return top;
}

// Climbs to the window's direct child that holds the view, then looks for presentation containers
// among the later subviews, which lie above it. A view outside this window matches no child and
// gives false.
bool Window::isCoveredByPresentation(const View& view) const {
    const View* branch = &view;
    while (branch->superview() && branch->superview() != this) branch = branch->superview();
    bool above = false;
    for (const auto& subview : subviews()) {
        if (subview.get() == branch) {
            above = true;
            continue;
        }
        if (!above) continue;
        for (ViewController* c = root_.get(); c; c = c->presentedViewController()) {
            if (c->presentationContainer_.get() == subview.get()) return true;
        }
    }
    return false;
}

void Window::controllerViewsMoved(const std::vector<View*>& roots, bool entered) {
    for (View* rootView : roots) {
        ViewController* controller = rootView->viewController();
        ViewController* parent = controller ? controller->parent() : nullptr;
        if (!parent) continue;
        const bool parentShown = parent->appearanceState() == AppearanceState::appearing ||
                                 parent->appearanceState() == AppearanceState::appeared;
        // The exact state checks keep a controller from being told twice and leave one in
        // mid-transition alone.
        if (entered && parentShown && controller->appearanceState() == AppearanceState::disappeared && visible_) {
            controller->beginAppearance(true, false);
            controller->endAppearance();
        } else if (!entered && controller->appearanceState() == AppearanceState::appeared) {
            controller->beginAppearance(false, false);
            controller->endAppearance();
        }
    }
}

void Window::traitsChanged(const TraitCollection& previous) {
    notifyTraitChange(previous);
    if (root_) tellControllers(*root_, previous);
}

}  // namespace platform::ui
