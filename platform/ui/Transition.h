#pragma once

#include <functional>
#include <memory>

#include "platform/ui/Geometry.h"
#include "platform/ui/Object.h"

namespace platform::ui {

class View;
class ViewController;
class TransitionContext;

enum class TransitionKey { from, to };

// Animates a custom presentation or dismissal: adds the views it moves to the container and calls
// completeTransition on the context when done.
class AnimatedTransitioning : public virtual Lifetime {
public:
    virtual double transitionDuration(TransitionContext* context) = 0;
    virtual void animateTransition(TransitionContext& context) = 0;
    virtual void animationEnded(bool completed) {}
};

// Drives a transition from the user's gesture instead of a fixed animation.
class InteractiveTransitioning : public virtual Lifetime {
public:
    virtual void startInteractiveTransition(TransitionContext& context) = 0;
    virtual bool wantsInteractiveStart() const { return true; }
};

// Hands out the animators of a custom-style presentation; held weakly by the presented controller.
class TransitioningDelegate : public virtual Lifetime {
public:
    virtual AnimatedTransitioning* animationControllerForPresented(ViewController& presented,
                                                                   ViewController& presenting, ViewController& source) {
        return nullptr;
    }
    virtual AnimatedTransitioning* animationControllerForDismissed(ViewController& dismissed) { return nullptr; }
    virtual InteractiveTransitioning* interactionControllerForPresentation(AnimatedTransitioning& animator) {
        return nullptr;
    }
    virtual InteractiveTransitioning* interactionControllerForDismissal(AnimatedTransitioning& animator) {
        return nullptr;
    }
};

// What an animator works with during one presentation or dismissal. With the over-the-screen
// styles the presenting controller's view stays where it is, so it is no "from" view of a
// presentation and no "to" view of a dismissal.
class TransitionContext : public virtual Lifetime, public std::enable_shared_from_this<TransitionContext> {
public:
    TransitionContext(std::shared_ptr<View> container, ViewController* from, ViewController* to, View* fromView,
                      View* toView, bool animated, bool interactive, std::function<void(bool)> finish);

    View* containerView() const { return container_.get(); }
    ViewController* viewController(TransitionKey key) const;
    View* view(TransitionKey key) const;
    Rect finalFrame(const ViewController& controller) const;
    bool isAnimated() const { return animated_; }
    bool isInteractive() const { return interactive_; }
    bool transitionWasCancelled() const { return cancelled_; }
    double percentComplete() const { return percent_; }

    void updateInteractiveTransition(double percentComplete) { percent_ = percentComplete; }
    void finishInteractiveTransition() { cancelled_ = false; }
    void cancelInteractiveTransition() { cancelled_ = true; }
    // Ends the transition: true keeps the new state, false goes back. Later calls do nothing.
    void completeTransition(bool didComplete);

private:
    std::shared_ptr<View> container_;
    WeakRef<ViewController> from_;
    WeakRef<ViewController> to_;
    WeakRef<View> fromView_;
    WeakRef<View> toView_;
    bool animated_;
    bool interactive_;
    bool cancelled_ = false;
    bool completed_ = false;
    double percent_ = 0;
    std::function<void(bool)> finish_;
};

}  // namespace platform::ui
