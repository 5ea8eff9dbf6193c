/*
 * Fades a presented view in and a dismissed one out, with one object serving both directions. A
 * view under the `to` key marks a presentation, whose controller is remembered weakly so that the
 * dismissal can find the view to fade. The transition is completed when the fade ends, or at once
 * when no view is left.
 */
#include "ViewControllers/Config-PMR/AlertTransitioning.h"

#include "platform/ui/View.h"

namespace palvexa {

using namespace platform::ui;

void AlertTransitioning::animateTransition(TransitionContext& context) {
    ViewController* destination = context.viewController(TransitionKey::to);
    if (!destination) return;
    auto finish = [weak = context.weak_from_this()](bool) {
        if (const auto alive = weak.lock()) alive->completeTransition(true);
    };
    if (View* arriving = context.view(TransitionKey::to)) {
        alertViewController_ = destination;
        arriving->setFrame({{0, 0}, Screen::main().bounds().size});
        context.containerView()->addSubview(destination->view());
        arriving->setAlpha(0);
        View::animate(
            kDuration, [arriving] { arriving->setAlpha(1); }, finish);
        return;
    }
    ViewController* leaving = alertViewController_.get();
    View* view = leaving ? leaving->viewIfLoaded() : nullptr;
    if (!view) {
        context.completeTransition(true);
        return;
    }
    View::animate(
        kDuration, [view] { view->setAlpha(0); }, finish);
}

}  // namespace palvexa
