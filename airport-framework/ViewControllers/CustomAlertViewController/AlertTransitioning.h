#pragma once
// The fade of custom-presented alerts and dialogs: the presented view fills the screen and fades in
// over half a second, and fades out the same way when dismissed. It fades the view's alpha, the value
// pictures draw.
#include "platform/ui/Object.h"
#include "platform/ui/Transition.h"
#include "platform/ui/ViewController.h"

namespace palvexa {

class AlertTransitioning : public platform::ui::TransitioningDelegate, public platform::ui::AnimatedTransitioning {
public:
    platform::ui::AnimatedTransitioning* animationControllerForPresented(platform::ui::ViewController& presented,
                                                                         platform::ui::ViewController& presenting,
                                                                         platform::ui::ViewController& source) override;
    platform::ui::AnimatedTransitioning* animationControllerForDismissed(
        platform::ui::ViewController& dismissed) override;
    double transitionDuration(platform::ui::TransitionContext* context) override { return kDuration; }
    void animateTransition(platform::ui::TransitionContext& context) override;

private:
    static constexpr double kDuration = 0.5;
    platform::ui::WeakRef<platform::ui::ViewController> alert_;  // the presented one
    bool presenting_ = true;
};

}  // namespace palvexa
