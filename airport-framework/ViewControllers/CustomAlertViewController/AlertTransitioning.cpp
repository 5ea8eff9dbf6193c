/*
 * One object serves as both transitioning delegate and animator: each delegate call records the
 * direction in a shared flag and returns this same object, so the animation knows whether to fade
 * in or out. The controller noted at presentation is reused for the dismissal.
 */
#include "ViewControllers/CustomAlertViewController/AlertTransitioning.h"

#include "platform/ui/View.h"

namespace palvexa {

using namespace platform::ui;

AnimatedTransitioning* AlertTransitioning::animationControllerForPresented(ViewController& presented, ViewController&,
                                                                           ViewController&) {
    presenting_ = true;
    alert_ = &presented;
    return this;
}

AnimatedTransitioning* AlertTransitioning::animationControllerForDismissed(ViewController&) {
    presenting_ = false;
    return this;
}

void AlertTransitioning::animateTransition(TransitionContext& context) {
    // The completion handlers hold this strong reference, so the context lives until the fade has
    // ended.
    auto transition = context.shared_from_this();
    ViewController* alert = alert_.get();
    if (!alert) {
        // With no controller left to fade, the transition is still reported as complete rather
        // than left pending.
        transition->completeTransition(true);
        return;
    }
    auto alertView = alert->view();
    if (presenting_) {
        alertView->setFrame(Screen::main().bounds());
        context.containerView()->addSubview(alertView);
        alertView->setAlpha(0);
        View::animate(
            kDuration, [alertView] { alertView->setAlpha(1); },
            [transition](bool) { transition->completeTransition(true); });
    } else {
        View::animate(
            kDuration, [alertView] { alertView->setAlpha(0); },
            [transition](bool) { transition->completeTransition(true); });
    }
}

}  // namespace palvexa
