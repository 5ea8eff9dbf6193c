#pragma once
// The custom modal transition that pulls the ticket sheet up out of the map's flight card and
// lets it slide back: at once its transitioning delegate, animator and interaction controller.
// While the sheet moves, the summary view at its top cross-fades with the ticket's first row and
// the close button. Timings are fractions of one 0.7-second travel between closed and open.
#include <memory>

#include "platform/ui/Transition.h"
#include "platform/ui/ViewController.h"

namespace palvexa {

class FlightTViewController;

class FlightVControllerTransitioning : public platform::ui::TransitioningDelegate,
                                       public platform::ui::AnimatedTransitioning,
                                       public platform::ui::InteractiveTransitioning,
                                       public std::enable_shared_from_this<FlightVControllerTransitioning> {
public:
    enum class Kind { presented, dismissed };
    static constexpr double kTravel = 0.7;

    // `inVC` presents the sheet; `yPos` is the top y of its flight card; `ticketHeight` the height of
    // the ticket shown (ticketBaseHeight). Animations need it held by a shared pointer (the sheet
    // holds it), which they keep until they complete.
    FlightVControllerTransitioning(platform::ui::ViewController& inVC, double yPos, double ticketHeight);

    // Top y of the moved view when the sheet lies on the card, for a ticket height.
    static double closedPosition(double startYpos, double ticketHeight);

    double yPositionTicketClosed;
    const double startYpos;
    const double tableContentHeight;
    bool isInteractive = false;

    void updateYPosition(double position);
    platform::ui::Point centerInPosition(double position) const;
    // The fades for a position during a presentation.
    void stateInPosition(double position);
    void endOpenAnimation();
    void endCloseAnimation();

    // The drag, as the map screen reports it: points moved upwards since the pan began.
    void update(double distance);
    void cancel();
    void finish();

    void startInteractiveTransition(platform::ui::TransitionContext& context) override;
    bool wantsInteractiveStart() const override { return isInteractive; }
    void setup(platform::ui::TransitionContext& context);
    void animateTransition(platform::ui::TransitionContext& context) override;
    double transitionDuration(platform::ui::TransitionContext*) override { return kTravel; }
    platform::ui::InteractiveTransitioning* interactionControllerForPresentation(
        platform::ui::AnimatedTransitioning&) override;
    platform::ui::InteractiveTransitioning* interactionControllerForDismissal(
        platform::ui::AnimatedTransitioning&) override;
    platform::ui::AnimatedTransitioning* animationControllerForPresented(platform::ui::ViewController&,
                                                                         platform::ui::ViewController&,
                                                                         platform::ui::ViewController&) override {
        return this;
    }
    platform::ui::AnimatedTransitioning* animationControllerForDismissed(platform::ui::ViewController&) override {
        return this;
    }

private:
    // The transition under way: its context, the view it moves, which way and the sheet.
    std::shared_ptr<platform::ui::TransitionContext> ctx;
    platform::ui::WeakRef<platform::ui::View> view;
    Kind kind = Kind::presented;
    platform::ui::WeakRef<FlightTViewController> flightVC;

    double currentPosition() const;
    // Opacity (the views' alpha, which is their layers' opacity) of the ticket's first row and the
    // close button, and of the summary view.
    void setTicketFade(double opacity);
    void setSummaryFade(double opacity);
    void complete(bool finished);
};

}  // namespace palvexa
