#pragma once
// The half-second fade with which the first-launch dialog (and the map's custom alert) come and go:
// the presented view, dimming and card together, from transparent to opaque and back.
#include "platform/ui/Transition.h"
#include "platform/ui/ViewController.h"

namespace palvexa {

class AlertTransitioning final : public platform::ui::TransitioningDelegate,
                                 public platform::ui::AnimatedTransitioning {
public:
    static constexpr double kDuration = 0.5;

    platform::ui::AnimatedTransitioning* animationControllerForPresented(platform::ui::ViewController&,
                                                                         platform::ui::ViewController&,
                                                                         platform::ui::ViewController&) override {
        return this;
    }
    platform::ui::AnimatedTransitioning* animationControllerForDismissed(platform::ui::ViewController&) override {
        return this;
    }
    double transitionDuration(platform::ui::TransitionContext*) override { return kDuration; }
    void animateTransition(platform::ui::TransitionContext& context) override;

private:
    platform::ui::WeakRef<platform::ui::ViewController> alertViewController_;  // the one presented last
};

}  // namespace palvexa
