/*
 * Moves the ticket sheet between its closed position on the flight card and the top of the screen,
 * by drag or by timed animation, and ends the transition with the matching result. A transition
 * enters through setup, which records the context, the moving view, the direction and the sheet; a
 * drag then feeds update until finish or cancel picks the closing or opening animation. Without a
 * drag, animateTransition does the setup and finishes at once. Position, fades and remaining time
 * all derive from yPositionTicketClosed, so the drag and the animations share the same thresholds.
 */
#include "ViewControllers/Flight/FlightVControllerTransitioning.h"

#include <algorithm>

#include "ViewControllers/Flight/FlightTViewController.h"
#include "ViewControllers/Flight/FlightTicket.h"
#include "platform/ui/Traits.h"

namespace palvexa {

using platform::ui::View;

FlightVControllerTransitioning::FlightVControllerTransitioning(platform::ui::ViewController&, double yPos,
                                                               double ticketHeight)
    : startYpos(yPos), tableContentHeight(ticketHeight) {
    yPositionTicketClosed = closedPosition(startYpos, tableContentHeight);
}

// The offset is the screen height the ticket leaves free, but 20 once that gap would be 20 or
// less. On an 800-point screen with the card at 700, a ticket of 705 gives 700 - 95 = 605, and one
// of 790 gives 700 - 20 = 680.
double FlightVControllerTransitioning::closedPosition(double startYpos, double ticketHeight) {
    const double screenHeight = platform::ui::Screen::main().bounds().size.height;
    const double offset = ticketHeight + 20 < screenHeight ? screenHeight - ticketHeight : 20;
    return startYpos - offset;
}

// Moving by centre puts the top of a screen-high view at `position`: on an 800-point screen, 605
// gives a centre y of 1005, and 1005 - 400 is 605 again.
platform::ui::Point FlightVControllerTransitioning::centerInPosition(double position) const {
    const auto screen = platform::ui::Screen::main().bounds().size;
    return {screen.width / 2, screen.height / 2 + position};
}

void FlightVControllerTransitioning::updateYPosition(double position) {
    if (View* moved = view.get()) moved->setCenter(centerInPosition(position));
}

// Returns 0, the open position, when the view is gone, so endOpenAnimation then has no travel left
// and endCloseAnimation a full one.
double FlightVControllerTransitioning::currentPosition() const {
    const View* moved = view.get();
    return moved ? moved->frame().origin.y : 0;
}

void FlightVControllerTransitioning::setTicketFade(double opacity) {
    FlightTViewController* sheet = flightVC.get();
    if (!sheet) return;
    // The cells must be checked for emptiness first, because front() on an empty vector is
    // undefined.
    if (const auto& ticket = sheet->flightTicket(); ticket && !ticket->cells().empty())
        ticket->cells().front()->setAlpha(opacity);
    sheet->closeButton().setAlpha(opacity);
}

void FlightVControllerTransitioning::setSummaryFade(double opacity) {
    if (FlightTViewController* sheet = flightVC.get()) sheet->fligthView().setAlpha(opacity);
}

// Openness runs from 0 on the card to 1 at the top. The summary is gone by 0.25 and the ticket
// appears between 0.25 and 0.5, so the two never show together. With closed at 600, position 510
// gives 0.15 and a summary opacity of 0.4; position 360 gives 0.4 and a ticket opacity of 0.6.
void FlightVControllerTransitioning::stateInPosition(double position) {
    const double closed = yPositionTicketClosed;
    // The min holds openness at 0 below the card; a negative value would push the summary's
    // opacity above 1.
    const double openness = (closed - std::min(position, closed)) / closed;
    if (openness < 0.25) {
        setTicketFade(0);
        setSummaryFade(1 - 4 * openness);
    } else if (openness <= 0.5) {
        setTicketFade(4 * (openness - 0.25));
        setSummaryFade(0);
    } else {
        setTicketFade(1);
        setSummaryFade(0);
    }
}

void FlightVControllerTransitioning::update(double distance) {
    if (distance < 0) return;
    const double position = yPositionTicketClosed - distance;
    // A drag past the top is dropped rather than clamped, so the sheet stays at the last position
    // accepted.
    if (position < 0) return;
    updateYPosition(position);
    stateInPosition(position);
}

void FlightVControllerTransitioning::complete(bool finished) {
    if (ctx) ctx->completeTransition(finished);
}

void FlightVControllerTransitioning::endOpenAnimation() {
    // Only the share of the travel still ahead is timed: from 300 of 600 the opening takes 0.35
    // seconds.
    const double x = currentPosition() / yPositionTicketClosed * kTravel;
    View::animateKeyframes(
        x, 0,
        [this, x] {
            // Keyframe times are fractions of x, not seconds. From the card x is 0.7, so the
            // summary fades in the first quarter and the ticket in the second. From openness 0.3 x
            // is 0.49, the summary is already hidden, and the ticket fades over 0.14 / 0.49, about
            // 0.29 of the time. Past halfway no fade is left. The thresholds also keep an x of 0
            // out of the divisions.
            if (x > kTravel * 0.75) {
                const double split = (x - kTravel * 0.75) / x;
                View::addKeyframe(0, split, [this] { setSummaryFade(0); });
                View::addKeyframe(split, kTravel * 0.25 / x, [this] { setTicketFade(1); });
            } else if (x > kTravel * 0.5) {
                View::addKeyframe(0, (x - kTravel * 0.5) / x, [this] { setTicketFade(1); });
            }
            View::addKeyframe(0, 1, [this] { updateYPosition(0); });
        },
        // Completing may release the sheet, and with it this transition.
        [self = shared_from_this()](bool) {
            if (self->kind == Kind::presented) {
                self->complete(true);
                // Clearing the sheet makes the next animateTransition run setup again, with its
                // own context and direction.
                self->flightVC = nullptr;
            } else {
                self->flightVC = nullptr;
                self->complete(false);
            }
        });
}

void FlightVControllerTransitioning::endCloseAnimation() {
    const double closed = yPositionTicketClosed;
    const double x = (closed - currentPosition()) / closed * kTravel;
    View::animateKeyframes(
        x, 0,
        [this, x, closed] {
            // The mirror of the opening, where x is the distance already opened: the ticket fades
            // out before the summary returns. From fully open the ticket fades from 0.5 to 0.75 of
            // the time and the summary from 0.75 to 1. From openness 0.4 x is 0.28, so the ticket
            // fades until 0.375 and the summary fills the rest.
            if (x > kTravel * 0.25) {
                if (x < kTravel * 0.5) {
                    View::addKeyframe(0, (x - kTravel * 0.25) / x, [this] { setTicketFade(0); });
                } else {
                    View::addKeyframe((x - kTravel * 0.5) / x, kTravel * 0.25 / x, [this] { setTicketFade(0); });
                }
                View::addKeyframe((x - kTravel * 0.25) / x, kTravel * 0.25 / x, [this] { setSummaryFade(1); });
            } else {
                View::addKeyframe(0, 1, [this] { setSummaryFade(1); });
            }
            View::addKeyframe(0, 1, [this, closed] { updateYPosition(closed); });
        },
        [self = shared_from_this()](bool) {
            // Ending on the card is success for a dismissal, but reports false for a presentation
            // that was cancelled.
            self->complete(self->kind == Kind::dismissed);
            self->flightVC = nullptr;
        });
}

void FlightVControllerTransitioning::cancel() {
    // Cancelling returns the sheet to where it started, so a dismissal opens again and a
    // presentation closes.
    if (kind == Kind::dismissed) {
        endOpenAnimation();
    } else {
        endCloseAnimation();
    }
}

void FlightVControllerTransitioning::finish() {
    if (kind == Kind::dismissed) {
        endCloseAnimation();
    } else {
        endOpenAnimation();
    }
}

void FlightVControllerTransitioning::startInteractiveTransition(platform::ui::TransitionContext& context) {
    // Nothing is animated here; the view waits for update, and finish or cancel starts the
    // animation.
    setup(context);
}

void FlightVControllerTransitioning::setup(platform::ui::TransitionContext& context) {
    using platform::ui::TransitionKey;
    ctx = context.shared_from_this();
    auto* to = dynamic_cast<FlightTViewController*>(context.viewController(TransitionKey::to));
    View* toView = context.view(TransitionKey::to);
    // A ticket sheet on the `to` side means a presentation, so this test comes before the `from`
    // side is tried.
    if (to && toView) {
        kind = Kind::presented;
        view = toView;
        flightVC = to;
        const auto container = context.containerView()->bounds().size;
        // The view is placed on the card before it joins the container, so it does not first
        // appear at the open position.
        toView->setFrame({0, yPositionTicketClosed, container.width, container.height});
        context.containerView()->addSubview(to->view());
        setTicketFade(0);
        return;
    }
    if (auto* from = dynamic_cast<FlightTViewController*>(context.viewController(TransitionKey::from))) {
        kind = Kind::dismissed;
        flightVC = from;
        view = context.view(TransitionKey::from);
        return;
    }
    context.completeTransition(false);
}

void FlightVControllerTransitioning::animateTransition(platform::ui::TransitionContext& context) {
    // The sheet is already known if startInteractiveTransition ran, and a second setup would put a
    // presented view back on the card.
    if (!flightVC) setup(context);
    finish();
}

platform::ui::InteractiveTransitioning* FlightVControllerTransitioning::interactionControllerForPresentation(
    platform::ui::AnimatedTransitioning&) {
    return isInteractive ? this : nullptr;
}

platform::ui::InteractiveTransitioning* FlightVControllerTransitioning::interactionControllerForDismissal(
    platform::ui::AnimatedTransitioning&) {
    return isInteractive ? this : nullptr;
}

}  // namespace palvexa
