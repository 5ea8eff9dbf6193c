#include "ViewControllers/Flight/FlightCardPresenter.h"

#include "Module/IndoorModule.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/NotificationCenter.h"

namespace palvexa {

FlightCardPresenter::FlightCardPresenter(platform::ui::ViewController& host, std::shared_ptr<FlightView> card,
                                         platform::ui::WeakRef<FlightTicketMap> map)
    : host_(&host), card_(std::move(card)), map_(std::move(map)) {
    auto tap = std::make_shared<platform::ui::TapGestureRecognizer>();
    tap->addTarget(this, &FlightCardPresenter::tapCard);
    card_->addGestureRecognizer(tap);
    auto pan = std::make_shared<platform::ui::PanGestureRecognizer>();
    pan->addTarget(this, &FlightCardPresenter::panCard);
    card_->addGestureRecognizer(pan);
    card_->button().addAction(
        [](platform::ui::Control&) {
            if (const auto& action = IndoorModule::shared().action) action();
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
        IndoorModule::FlightUpdateInfoNotification);
}

FlightCardPresenter::~FlightCardPresenter() { platform::NotificationCenter::defaultCenter().removeObserver(this); }

void FlightCardPresenter::refreshCard() {
    if (IndoorModule::shared().flight()) {
        card_->setHidden(false);
        card_->putCurrentInfoFlight();
    } else if (IndoorModule::shared().action) {
        card_->setHidden(false);
        if (!card_->isOld()) card_->configureAsOld();
    } else {
        card_->setHidden(true);
    }
}

std::shared_ptr<FlightTViewController> FlightCardPresenter::presentSheet(bool interactive) {
    platform::ui::ViewController* host = host_.get();
    if (!host) return nullptr;
    auto sheet = std::make_shared<FlightTViewController>();
    sheet->indoorVC = map_;
    sheet->transition = std::make_shared<FlightVControllerTransitioning>(*host, card_->frame().origin.y);
    sheet->transition->isInteractive = interactive;
    sheet->setTransitioningDelegate(sheet->transition.get());
    sheet->setModalPresentationStyle(platform::ui::ModalPresentationStyle::custom);
    host->present(sheet, true);
    return sheet;
}

void FlightCardPresenter::tapCard() {
    if (card_->isOld()) {
        if (const auto& action = IndoorModule::shared().action) action();
        return;
    }
    presentSheet(false);
}

void FlightCardPresenter::panCard(platform::ui::GestureRecognizer& recognizer) {
    using platform::ui::GestureState;
    platform::ui::ViewController* host = host_.get();
    if (!host) return;
    const double y = recognizer.location(host->view().get()).y;
    switch (recognizer.state()) {
        case GestureState::began:
            // Without a flight there is no ticket to pull up.
            if (card_->isOld() || !IndoorModule::shared().flight()) return;
            panStartY_ = y;
            if (const auto sheet = presentSheet(true)) transition_ = sheet->transition;
            break;
        case GestureState::changed:
            if (transition_) transition_->update(panStartY_ - y);
            break;
        case GestureState::ended:
        case GestureState::cancelled:
            if (!transition_) return;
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
