/*
 * Connects a flight card to its host screen: a tap or an upward drag opens the ticket sheet, and a
 * notification refreshes what the card shows. Both gestures go through presentSheet; the drag also
 * keeps the sheet's transition and feeds it until the gesture ends, when it is finished or
 * cancelled. Without a flight the card falls back to the host's action, or hides when there is
 * none.
 */
#include "ViewControllers/Flight/FlightCardPresenter.h"

#include "Common/ModuleNotifications.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/NotificationCenter.h"

namespace palvexa {

FlightCardPresenter::FlightCardPresenter(platform::ui::ViewController& host, std::shared_ptr<FlightView> card,
                                         platform::ui::WeakRef<FlightTicketMap> map, FlightCardNeighbours neighbours)
    : host_(&host), card_(std::move(card)), map_(std::move(map)), neighbours_(std::move(neighbours)) {
    auto tap = std::make_shared<platform::ui::TapGestureRecognizer>();
    tap->addTarget(this, &FlightCardPresenter::tapCard);
    card_->addGestureRecognizer(tap);
    auto pan = std::make_shared<platform::ui::PanGestureRecognizer>();
    pan->addTarget(this, &FlightCardPresenter::panCard);
    card_->addGestureRecognizer(pan);
    // The card may outlive its presenter.
    card_->button().addAction(
        [presenter = platform::ui::WeakRef<FlightCardPresenter>(this)](platform::ui::Control&) {
            if (FlightCardPresenter* self = presenter.get()) self->runHostAction();
        },
        platform::ui::kTouchUpInside);
    // Announced on the import context's queue: the card is touched only on the main queue.
    platform::NotificationCenter::defaultCenter().addObserver(
        this,
        [presenter = platform::ui::WeakRef<FlightCardPresenter>(this)](const auto&) {
            platform::DispatchQueue::main().async([presenter] {
                if (FlightCardPresenter* self = presenter.get()) self->refreshCard();
            });
        },
        IndoorModuleNotifications::FlightUpdateInfoNotification);
}

// The observer was registered under this object's address, so the registration must not outlive
// it.
FlightCardPresenter::~FlightCardPresenter() { platform::NotificationCenter::defaultCenter().removeObserver(this); }

std::shared_ptr<const Flight> FlightCardPresenter::currentFlight() const {
    return neighbours_.flight ? neighbours_.flight->flight() : nullptr;
}

bool FlightCardPresenter::hostActionSet() const { return neighbours_.hostAction && neighbours_.hostAction->isSet(); }

void FlightCardPresenter::runHostAction() {
    if (hostActionSet()) neighbours_.hostAction->run();
}

// A current flight takes precedence over the host's action. The action alone shows the card in its
// old form, where a tap runs the action instead of opening the sheet.
void FlightCardPresenter::refreshCard() {
    if (currentFlight()) {
        card_->setHidden(false);
        card_->putCurrentInfoFlight();
    } else if (hostActionSet()) {
        card_->setHidden(false);
        // A card already in that form is left alone, so repeated notifications do not configure it
        // again.
        if (!card_->isOld()) card_->configureAsOld();
    } else {
        card_->setHidden(true);
    }
}

std::shared_ptr<FlightTViewController> FlightCardPresenter::presentSheet(bool interactive) {
    platform::ui::ViewController* host = host_.get();
    if (!host) return nullptr;
    auto transition = std::make_shared<FlightVControllerTransitioning>(
        *host, card_->frame().origin.y, ticketBaseHeight(currentFlight(), neighbours_.ticket.airport.get()));
    // Set before presenting, so the flag is in place when the transition starts.
    transition->isInteractive = interactive;
    auto sheet = std::make_shared<FlightTViewController>(neighbours_.sheet(), map_, std::move(transition));
    host->present(sheet, true);
    return sheet;
}

void FlightCardPresenter::tapCard() {
    if (card_->isOld()) {
        runHostAction();
        return;
    }
    presentSheet(false);
}

void FlightCardPresenter::panCard(platform::ui::GestureRecognizer& recognizer) {
    using platform::ui::GestureState;
    platform::ui::ViewController* host = host_.get();
    if (!host) return;
    // Measured in the host's view, so the start and later positions share one coordinate system
    // even if the card moves.
    const double y = recognizer.location(host->view().get()).y;
    switch (recognizer.state()) {
        case GestureState::began:
            // Without a flight there is no ticket to pull up.
            if (card_->isOld() || !currentFlight()) return;
            panStartY_ = y;
            // When no sheet was presented, transition_ stays empty and the later states of this
            // drag do nothing.
            if (const auto sheet = presentSheet(true)) transition_ = sheet->transition();
            break;
        case GestureState::changed:
            // Upward travel counts as positive because y grows downwards: a drag from 600 to 450
            // gives 150.
            if (transition_) transition_->update(panStartY_ - y);
            break;
        case GestureState::ended:
        case GestureState::cancelled:
            if (!transition_) return;
            // A travel of exactly kOpeningDrag already opens the sheet; a shorter one cancels it.
            // A cancelled gesture is judged by the same distance as an ended one.
            if (panStartY_ - y >= kOpeningDrag) {
                transition_->finish();
            } else {
                transition_->cancel();
            }
            transition_.reset();
            break;
        default:
            break;
    }
}

}  // namespace palvexa
