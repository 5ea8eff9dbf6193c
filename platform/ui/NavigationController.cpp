/*
 * Every change to the stack ends up in transition(): push, pop and set build the complete new
 * stack and hand it over, and transition() compares it with the old one. The first half of the
 * work runs at once: parent links, the new stack and the start of the appearance calls. The second
 * half is stored in pending_ and runs straight away, from a timer after an animated slide, or
 * early when another transition begins.
 */
#include "platform/ui/NavigationController.h"

#include <algorithm>
#include <stdexcept>

#include "platform/foundation/DispatchQueue.h"

namespace platform::ui {
namespace {

bool contains(const std::vector<std::shared_ptr<ViewController>>& list, const ViewController* controller) {
    return std::any_of(list.begin(), list.end(), [controller](const auto& c) { return c.get() == controller; });
}

}  // namespace

// A null root leaves the stack empty. transition() can make its weak reference to this object here
// because that rests on the Lifetime token, not on a shared_ptr owner.
NavigationController::NavigationController(std::shared_ptr<ViewController> root) {
    if (root) setViewControllers({root}, false);
}

ViewController* NavigationController::visibleViewController() const {
    ViewController* top = topViewController();
    if (!top) return nullptr;
    while (top->presentedViewController()) top = top->presentedViewController();
    return top;
}

void NavigationController::loadView() {
    ViewController::loadView();
    // Controllers set before the view was loaded had no view to go into, so transition() skipped
    // that step for them and the top one is placed here.
    if (ViewController* top = topViewController()) {
        auto topView = top->view();
        topView->setFrame(view()->bounds());
        topView->setAutoresizingMask(kFlexibleWidth | kFlexibleHeight);
        view()->addSubview(topView);
    }
}

std::vector<ViewController*> NavigationController::appearanceChildren() const {
    if (ViewController* top = topViewController()) return {top};
    return {};
}

bool NavigationController::isShown() const {
    return appearanceState() == AppearanceState::appeared || appearanceState() == AppearanceState::appearing;
}

void NavigationController::pushViewController(std::shared_ptr<ViewController> controller, bool animated) {
    // Checked before anything changes, so a throw leaves the stack and a running slide as they
    // were.
    if (contains(stack_, controller.get())) {
        throw std::logic_error("pushing a controller that is on the navigation stack already");
    }
    // Works on a copy, since transition() needs stack_ to hold the old state for its comparison.
    auto stack = stack_;
    stack.push_back(std::move(controller));
    transition(std::move(stack), animated);
}

std::shared_ptr<ViewController> NavigationController::popViewController(bool animated) {
    // The root stays: with one controller or none, nothing is popped and null comes back.
    if (stack_.size() < 2) return nullptr;
    auto popped = stack_.back();
    transition({stack_.begin(), stack_.end() - 1}, animated);
    return popped;
}

std::vector<std::shared_ptr<ViewController>> NavigationController::popToRootViewController(bool animated) {
    return stack_.empty() ? std::vector<std::shared_ptr<ViewController>>{}
                          : popToViewController(stack_.front().get(), animated);
}

std::vector<std::shared_ptr<ViewController>> NavigationController::popToViewController(ViewController* controller,
                                                                                       bool animated) {
    const auto found =
        std::find_if(stack_.begin(), stack_.end(), [controller](const auto& c) { return c.get() == controller; });
    if (found == stack_.end()) return {};
    // From [A, B, C, D], going to B returns {C, D} in stack order and leaves [A, B]. Both vectors
    // are copied out before transition() replaces stack_, which would invalidate `found`.
    std::vector<std::shared_ptr<ViewController>> popped(found + 1, stack_.end());
    transition({stack_.begin(), found + 1}, animated);
    return popped;
}

void NavigationController::setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers, bool animated) {
    transition(std::move(controllers), animated);
}

void NavigationController::finishPendingTransition() {
    // Taken out of the member and cleared before the call, because a controller's didMove may
    // start another transition, which must not run this half twice. The explicit null is needed as
    // a moved-from function has no defined content.
    if (auto pending = std::move(pending_)) {
        pending_ = nullptr;
        pending();
    }
}

void NavigationController::transition(std::vector<std::shared_ptr<ViewController>> stack, bool animated) {
    // The previous slide must deliver its endAppearance and didMove calls before the next begins.
    finishPendingTransition();
    // Going from [A, B] to [A, C] gives added {C} and removed {B}; A gets no calls.
    std::vector<std::shared_ptr<ViewController>> added, removed;
    for (const auto& c : stack) {
        if (!contains(stack_, c.get())) added.push_back(c);
    }
    for (const auto& c : stack_) {
        if (!contains(stack, c.get())) removed.push_back(c);
    }
    std::shared_ptr<ViewController> oldTop = stack_.empty() ? nullptr : stack_.back();
    std::shared_ptr<ViewController> newTop = stack.empty() ? nullptr : stack.back();

    // Added controllers get their parent now, after willMove. Removed ones keep theirs until the
    // second half, so they are still children while the slide runs.
    for (const auto& c : added) {
        c->movingToParent_ = true;
        c->willMove(this);
        children_.push_back(c);
        c->parent_ = this;
    }
    for (const auto& c : removed) {
        c->movingFromParent_ = true;
        c->willMove(nullptr);
    }
    stack_ = stack;

    // False when only controllers below the top change, as from [A, B, C] to [A, C]: B is told of
    // its move, but no view or appearance changes.
    const bool swap = oldTop != newTop;
    const bool shown = isShown() && swap;
    if (shown && newTop) newTop->loadViewIfNeeded();
    if (shown && oldTop) oldTop->beginAppearance(false, animated);
    if (shown && newTop) newTop->beginAppearance(true, animated);
    if (swap && newTop && isViewLoaded()) {
        auto topView = newTop->view();
        topView->setFrame(view()->bounds());
        topView->setAutoresizingMask(kFlexibleWidth | kFlexibleHeight);
        view()->addSubview(topView);
    }

    WeakRef<NavigationController> self(this);
    // The controllers are held strongly so they outlive the slide, the navigation controller
    // weakly so a waiting timer does not prolong its life.
    pending_ = [self, oldTop, newTop, removed, added, swap, shown] {
        NavigationController* navigation = self.get();
        if (!navigation) return;
        if (swap && oldTop && oldTop->viewIfLoaded() && oldTop != newTop) oldTop->viewIfLoaded()->removeFromSuperview();
        if (shown && oldTop) oldTop->endAppearance();
        if (shown && newTop) newTop->endAppearance();
        for (const auto& c : removed) {
            std::erase_if(navigation->children_, [&c](const auto& child) { return child == c; });
            c->parent_ = nullptr;
            c->movingFromParent_ = false;
            c->didMove(nullptr);
        }
        for (const auto& c : added) {
            c->didMove(navigation);
            c->movingToParent_ = false;
        }
    };
    if (animated && shown) {
        // Only the pointer's identity counts. With pushes at 0 s and 0.2 s, the second push ends
        // the first slide; the first timer fires at 0.35 s, finds another marker and leaves the
        // second slide to its own timer at 0.55 s.
        auto marker = std::make_shared<int>(0);
        pendingMarker_ = marker;
        DispatchQueue::main().asyncAfter(kSlideDuration, [self, marker] {
            NavigationController* navigation = self.get();
            if (navigation && navigation->pendingMarker_ == marker) navigation->finishPendingTransition();
        });
    } else {
        finishPendingTransition();
    }
}

}  // namespace platform::ui
