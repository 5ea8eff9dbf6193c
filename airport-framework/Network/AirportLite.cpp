/*
 * Looks up a building's airport through the inherited client and keeps the answer under a mutex,
 * from which snapshot() copies it.
 */
#include "Network/AirportLite.h"

namespace palvexa {

void AirportLite::startWith(const std::string& orbenaID, std::function<void()> applied) {
    // The request holds no strong reference, so it does not keep a dropped record alive; its
    // answer is then discarded, but `applied` still runs.
    std::weak_ptr<AirportLite> weak = weak_from_this();
    getAirportBuildingFromOrbena(orbenaID, [weak, applied = std::move(applied)](
                                               bool success, std::optional<LitleAirportServiceResult> answer, auto) {
        if (auto self = weak.lock()) self->apply(success ? answer : std::nullopt);
        if (applied) applied();
    });
}

void AirportLite::apply(const std::optional<LitleAirportServiceResult>& answer) {
    std::lock_guard lock(mutex_);
    if (!answer) {
        state_.status = Status::error;
        return;
    }
    state_ = {answer->icao_code, answer->buildings, Status::ready};
}

AirportLite::Snapshot AirportLite::snapshot() const {
    std::lock_guard lock(mutex_);
    return state_;
}

}  // namespace palvexa
