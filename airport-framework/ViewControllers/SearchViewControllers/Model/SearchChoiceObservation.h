#pragma once

#include <functional>
#include <memory>

#include "platform/foundation/NotificationCenter.h"

namespace palvexa {

// How a screen that opens the search hears its choice ("searchSelectPoi"). The search closes before it
// posts, and a closing without animation makes the opener reappear first, so the opener stops hearing
// on the main queue's next turn after it reappears, not at once.
class SearchChoiceObservation {
public:
    using Receiver = std::function<void(const platform::Notification&)>;

    SearchChoiceObservation() = default;
    SearchChoiceObservation(const SearchChoiceObservation&) = delete;
    SearchChoiceObservation& operator=(const SearchChoiceObservation&) = delete;
    ~SearchChoiceObservation();

    // Hears the next choices, in place of an earlier receiver.
    void start(Receiver receiver);
    // The opener has reappeared: stops hearing on the main queue's next turn, unless started again.
    void stopOnNextTurn();
    void stop();
    bool isObserving() const { return token_ != nullptr; }

private:
    std::shared_ptr<platform::ObserverToken> token_;
};

}  // namespace palvexa
