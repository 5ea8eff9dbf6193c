/*
 * Presents and dismisses controllers modally in three steps: link the two controllers and begin
 * their appearance calls, choose who runs the transition, then settle everything in a `finish`
 * closure. The closure travels in a TransitionContext, and whoever runs the transition (an
 * interaction, an animator or the default path) must call completeTransition() to trigger it.
 * Passing false there rolls the change back. The presented controller holds the context in
 * activeTransition_ until `finish` drops it.
 */
#include "platform/ui/Presentation.h"

#include <iostream>
#include <stdexcept>

#include "platform/foundation/DispatchQueue.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

namespace platform::ui {
namespace {

// A controller nested in containers presents through its topmost ancestor, so that ancestor's view
// is the one covered.
ViewController* outermost(ViewController* controller) {
    while (controller->parent()) controller = controller->parent();
    return controller;
}

// Styles that take the presenter's view off the screen, so the presenter disappears.
bool coversPresenter(ModalPresentationStyle style) {
    return style == ModalPresentationStyle::fullScreen || style == ModalPresentationStyle::currentContext;
}

// A child that is not found gives the count of subviews, the position after the last one.
size_t indexIn(const View& parent, const View* child) {
    for (size_t i = 0; i < parent.subviews().size(); ++i) {
        if (parent.subviews()[i].get() == child) return i;
    }
    return parent.subviews().size();
}

// Runs the animator's, the interaction's or the default transition on the context.
void start(const std::shared_ptr<TransitionContext>& context, AnimatedTransitioning* animator,
           InteractiveTransitioning* interaction, View* addedView) {
    // An interaction takes precedence and receives the context in place of the animator.
    if (interaction) {
        interaction->startInteractiveTransition(*context);
    } else if (animator) {
        animator->animateTransition(*context);
    } else {
        // Null on dismissal, where the view is in its container already, and when a custom
        // animator runs, which places the view itself.
        if (addedView) {
            addedView->setFrame(context->containerView()->bounds());
            context->containerView()->addSubview(addedView->viewController()->view());
        }
        if (context->isAnimated()) {
            // The timer's copy of the context keeps it alive until the transition completes.
            DispatchQueue::main().asyncAfter(Presentation::kDefaultDuration,
                                             [context] { context->completeTransition(true); });
        } else {
            context->completeTransition(true);
        }
    }
}

}  // namespace

TransitionContext::TransitionContext(std::shared_ptr<View> container, ViewController* from, ViewController* to,
                                     View* fromView, View* toView, bool animated, bool interactive,
                                     std::function<void(bool)> finish)
    : container_(std::move(container)),
      from_(from),
      to_(to),
      fromView_(fromView),
      toView_(toView),
      animated_(animated),
      interactive_(interactive),
      finish_(std::move(finish)) {}

ViewController* TransitionContext::viewController(TransitionKey key) const {
    return key == TransitionKey::from ? from_.get() : to_.get();
}

View* TransitionContext::view(TransitionKey key) const {
    return key == TransitionKey::from ? fromView_.get() : toView_.get();
}

// Only the incoming controller has a resting place, the whole container; any other gets an empty
// rectangle.
Rect TransitionContext::finalFrame(const ViewController& controller) const {
    return &controller == to_.get() && container_ ? container_->bounds() : Rect();
}

void TransitionContext::completeTransition(bool didComplete) {
    // Only the first call counts, and the flag is set before `finish_` runs so that a nested call
    // does nothing.
    if (completed_) return;
    completed_ = true;
    // `finish_` clears activeTransition_, which may be the last other owner of this context while
    // its closure is still running.
    auto keepAlive = shared_from_this();
    if (finish_) finish_(didComplete);
}

void Presentation::present(ViewController& source, std::shared_ptr<ViewController> presented, bool animated,
                           std::function<void()> completion) {
    ViewController* host = outermost(&source);
    View* hostView = host->viewIfLoaded();
    Window* window = hostView ? hostView->window() : nullptr;
    // Refused before any state changes; the completion is not called.
    if (!presented || !window || host->presented_ || presented->presenting_ || presented->parent()) {
        std::cerr << "platform.ui: presentation refused: the presenter is not on screen, is presenting already, "
                     "or the controller is presented or a child\n";
        return;
    }
    const ModalPresentationStyle style = presented->presentationStyle_;
    if (style == ModalPresentationStyle::popover &&
        Screen::main().traitCollection().userInterfaceIdiom == UserInterfaceIdiom::pad &&
        !presented->popover_.sourceView) {
        throw std::logic_error("a popover needs a source view to point at");
    }
    const bool covers = coversPresenter(style);
    // The host owns what it presents through this link, which lasts until dismissal or a cancelled
    // transition.
    host->presented_ = presented;
    presented->presenting_ = host;
    presented->beingPresented_ = true;
    // Loaded before any appearance call, and early enough for viewIfLoaded() below to return the
    // view.
    presented->loadViewIfNeeded();
    auto container = std::make_shared<View>(window->bounds());
    container->setLayoutName("presentation");
    container->setAutoresizingMask(kFlexibleWidth | kFlexibleHeight);
    presented->presentationContainer_ = container;
    window->addSubview(container);
    if (covers) host->beginAppearance(false, animated);
    presented->beginAppearance(true, animated);

    TransitioningDelegate* delegate =
        style == ModalPresentationStyle::custom ? presented->transitioningDelegate() : nullptr;
    AnimatedTransitioning* animator =
        delegate ? delegate->animationControllerForPresented(*presented, *host, source) : nullptr;
    // An interaction is asked for only when there is an animator. If it does not want to start
    // interactively it is dropped, and the animator runs alone with a context marked
    // non-interactive.
    InteractiveTransitioning* interaction =
        animator ? delegate->interactionControllerForPresentation(*animator) : nullptr;
    if (interaction && !interaction->wantsInteractiveStart()) interaction = nullptr;

    WeakRef<ViewController> hostRef(host);
    WeakRef<AnimatedTransitioning> animatorRef(animator);
    std::weak_ptr<ViewController> presentedRef = presented;
    // The controllers are captured weakly: the presented one owns the context, which owns this
    // closure, so a strong reference would form a cycle. If either is gone by the end, nothing is
    // settled and the completion is skipped.
    auto finish = [hostRef, presentedRef, animatorRef, covers, completion = std::move(completion)](bool completed) {
        ViewController* host = hostRef.get();
        auto shown = presentedRef.lock();
        if (!host || !shown) return;
        if (completed) {
            // The presenter's view leaves the screen only now, so it stays visible behind the
            // transition. Its parent and position are recorded for dismiss() to put it back in the
            // same place.
            if (View* hostView = covers ? host->viewIfLoaded() : nullptr; hostView && hostView->superview()) {
                shown->presenterViewHome_ = hostView->superview();
                shown->presenterViewIndex_ = indexIn(*hostView->superview(), hostView);
                hostView->removeFromSuperview();
                host->endAppearance();
            }
            shown->endAppearance();
        } else {
            // Cancelled: the controller that was appearing is sent away again, the covered
            // presenter returns, and the container and links are removed, so the same controller
            // can be presented later.
            shown->beginAppearance(false, false);
            shown->endAppearance();
            if (covers) {
                host->beginAppearance(true, false);
                host->endAppearance();
            }
            shown->presentationContainer_->removeFromSuperview();
            shown->presentationContainer_.reset();
            host->presented_.reset();
            shown->presenting_ = nullptr;
        }
        shown->beingPresented_ = false;
        if (AnimatedTransitioning* a = animatorRef.get()) a->animationEnded(completed);
        shown->activeTransition_.reset();
        if (completed && completion) completion();
    };
    View* presentedView = presented->viewIfLoaded();
    // The "from" view is null when the presenter stays on screen, as with a popover, since no view
    // is leaving.
    auto context = std::make_shared<TransitionContext>(container, host, presented.get(), covers ? hostView : nullptr,
                                                       presentedView, animated, interaction != nullptr, finish);
    // Stored before the start because an unanimated transition completes inside start(); storing
    // it afterwards would bring back a context that `finish` had already cleared.
    presented->activeTransition_ = context;
    start(context, animator, interaction, animator ? nullptr : presentedView);
}

void Presentation::dismiss(ViewController& requester, bool animated, std::function<void()> completion) {
    // Climbs from the requester to the nearest ancestor that presents or is presented, so a child
    // deep inside a presented controller can ask for the dismissal.
    ViewController* holder = &requester;
    while (holder && !holder->presented_ && !holder->presenting_) holder = holder->parent();
    if (!holder) return;
    // Presenting wins over being presented. If A presents B and B presents C, a request from B or
    // C removes C, while one from A removes B after C. The recursive call below relies on this to
    // reach what the victim presents.
    ViewController* host = holder->presented_ ? holder : holder->presenting_.get();
    std::shared_ptr<ViewController> victim = host->presented_;
    // A second request during a running dismissal is ignored, and its completion is not called.
    if (!victim || victim->beingDismissed_) return;
    if (victim->presented_) dismiss(*victim, false, {});  // what it presents goes first

    const ModalPresentationStyle style = victim->presentationStyle_;
    const bool covers = coversPresenter(style);
    victim->beingDismissed_ = true;
    victim->beginAppearance(false, animated);
    View* hostView = host->viewIfLoaded();
    // The covered view goes back before the transition starts, at its recorded position, so it can
    // be seen as the other leaves.
    if (covers && hostView && !hostView->superview()) {
        View* home = victim->presenterViewHome_.get();
        if (home) home->insertSubview(host->view(), victim->presenterViewIndex_);
    }
    if (covers) host->beginAppearance(true, animated);

    TransitioningDelegate* delegate =
        style == ModalPresentationStyle::custom ? victim->transitioningDelegate() : nullptr;
    AnimatedTransitioning* animator = delegate ? delegate->animationControllerForDismissed(*victim) : nullptr;
    InteractiveTransitioning* interaction = animator ? delegate->interactionControllerForDismissal(*animator) : nullptr;
    if (interaction && !interaction->wantsInteractiveStart()) interaction = nullptr;

    WeakRef<ViewController> hostRef(host);
    WeakRef<AnimatedTransitioning> animatorRef(animator);
    std::weak_ptr<ViewController> victimRef = victim;
    auto finish = [hostRef, victimRef, animatorRef, covers, completion = std::move(completion)](bool completed) {
        ViewController* host = hostRef.get();
        auto leaving = victimRef.lock();
        if (!host || !leaving) return;
        if (completed) {
            if (leaving->presentationContainer_) leaving->presentationContainer_->removeFromSuperview();
            leaving->presentationContainer_.reset();
            leaving->endAppearance();
            if (covers) host->endAppearance();
            // This may drop the last outside owner of the leaving controller; the locked `leaving`
            // keeps it alive for the lines that follow.
            host->presented_.reset();
            leaving->presenting_ = nullptr;
        } else {
            // Cancelled: the leaving controller appears again and a covered presenter's view is
            // taken off once more. The links, container and recorded position stay, so a later
            // dismissal can start afresh.
            leaving->beginAppearance(true, false);
            leaving->endAppearance();
            if (covers) {
                host->beginAppearance(false, false);
                if (View* hostView = host->viewIfLoaded()) hostView->removeFromSuperview();
                host->endAppearance();
            }
        }
        leaving->beingDismissed_ = false;
        if (AnimatedTransitioning* a = animatorRef.get()) a->animationEnded(completed);
        leaving->activeTransition_.reset();
        if (completed && completion) completion();
    };
    // The roles are reversed from present(): the victim is "from" and the host is "to", with a
    // view for the host only if it had been covered.
    auto context =
        std::make_shared<TransitionContext>(victim->presentationContainer_, victim.get(), host, victim->viewIfLoaded(),
                                            covers ? hostView : nullptr, animated, interaction != nullptr, finish);
    victim->activeTransition_ = context;
    start(context, animator, interaction, nullptr);
}

}  // namespace platform::ui
