/*
 * Keeps at most one observer registered with the default notification center. Restarting, the
 * delayed stop and destruction all end in stop(), which removes the observer before dropping its
 * token.
 */
#include "ViewControllers/SearchViewControllers/Model/SearchChoiceObservation.h"

#include "Common/ModuleNotifications.h"
#include "platform/foundation/DispatchQueue.h"

namespace palvexa {

SearchChoiceObservation::~SearchChoiceObservation() { stop(); }

void SearchChoiceObservation::start(Receiver receiver) {
    stop();
    token_ = std::make_shared<platform::ObserverToken>(platform::NotificationCenter::defaultCenter().addObserver(
        IndoorModuleNotifications::SearchSelectPoiNotification, nullptr, std::move(receiver)));
}

void SearchChoiceObservation::stopOnNextTurn() {
    if (!token_) return;
    // A later start() or the owner's end replaces the token, so this turn leaves that alone.
    platform::DispatchQueue::main().async([this, pending = std::weak_ptr<platform::ObserverToken>(token_)] {
        // This check has to come before any use of this: once the owner is destroyed, its token
        // has expired and this no longer points to an object.
        if (!pending.lock()) return;
        stop();
    });
}

void SearchChoiceObservation::stop() {
    if (!token_) return;
    platform::NotificationCenter::defaultCenter().removeObserver(*token_);
    token_.reset();
}

}  // namespace palvexa
