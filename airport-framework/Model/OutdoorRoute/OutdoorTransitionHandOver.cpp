/*
 * Carries a remembered transition from the opened map screen to an offered indoor route. The start
 * checks the airport and loads the destinations, then either asks for the route at once, when the
 * user is already indoors, or presents an invitation. Later positioning states change that
 * invitation until a high-quality position triggers the routing. Routing and cancelling both set
 * finished_, which makes states still to come do nothing. The saved record is deleted on
 * cancelling or once a route is offered, so an answer without a route leaves it stored.
 */
#include "Model/OutdoorRoute/OutdoorTransitionHandOver.h"

#include <algorithm>

#include "Model/_Poi.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/MainQueueCheck.h"
#include "platform/store/ManagedObjectContext.h"

namespace palvexa {

OutdoorTransitionFailure::OutdoorTransitionFailure(OutdoorTransitionError error)
    : std::runtime_error(error == OutdoorTransitionError::WrongAirport ? "the map shows another airport"
                                                                       : "no destination of the transition is stored"),
      error(error) {}

std::vector<std::shared_ptr<_Poi>> OutdoorTransitionHandOver::listOfPois(
    platform::ManagedObjectContext& context, const std::vector<std::string>& poiDestinationID) {
    platform::Value::Array ids(poiDestinationID.begin(), poiDestinationID.end());
    // The fetch asks for no sort order, so the route order has to be restored from the id list
    // below.
    auto fetched = context.fetch(platform::FetchRequest<_Poi>{
        _Poi::entityName,
        platform::Predicate::comparison("idPoiText", platform::ComparisonOperator::in, platform::Value(std::move(ids))),
        {}});
    // A failed fetch looks like an empty result, which start reports as PoisCantBeReach.
    if (!fetched) return {};
    // The rank is the id's first place in the list. With ids "7", "3" and POIs fetched as 3, 7,
    // the ranks are 1 and 0, which puts 7 first.
    const auto rank = [&](const std::shared_ptr<_Poi>& poi) {
        const auto id = poi->idPoiText().value_or("");
        return std::find(poiDestinationID.begin(), poiDestinationID.end(), id) - poiDestinationID.begin();
    };
    std::stable_sort(fetched->begin(), fetched->end(), [&](const auto& a, const auto& b) { return rank(a) < rank(b); });
    return *fetched;
}

OutdoorTransitionHandOver::OutdoorTransitionHandOver(OutdoorTransitionManager transition,
                                                     std::shared_ptr<TransitionScreens> screens, Services services,
                                                     std::vector<std::shared_ptr<_Poi>> pois)
    : transition_(std::move(transition)),
      screens_(std::move(screens)),
      services_(std::move(services)),
      pois_(std::move(pois)) {}

std::shared_ptr<OutdoorTransitionHandOver> OutdoorTransitionHandOver::start(const OutdoorTransitionManager& transition,
                                                                            std::shared_ptr<TransitionScreens> screens,
                                                                            const std::string& icao,
                                                                            Services services) {
    PALVEXA_ASSERT_ON_MAIN();
    // Both checks run before the object exists and before the screens are used, so a throw leaves
    // the screens and the saved transition as they were.
    if (icao != transition.icao) throw OutdoorTransitionFailure(OutdoorTransitionError::WrongAirport);
    auto pois = listOfPois(*services.viewContext, transition.poiDestinationID);
    if (pois.empty()) throw OutdoorTransitionFailure(OutdoorTransitionError::PoisCantBeReach);

    // A shared_ptr must own the object before readyToRoute or the invitation is reached, because
    // shared_from_this throws without an owner. The constructor is private, which rules out
    // make_shared.
    std::shared_ptr<OutdoorTransitionHandOver> handOver(
        new OutdoorTransitionHandOver(transition, std::move(screens), std::move(services), std::move(pois)));
    const auto status = handOver->services_.userPositionStatus();
    // No invitation is presented here, since offerRoute presents one itself when none is shown.
    if (status == PositionStatus::indoor) {
        handOver->readyToRoute();
        return handOver;
    }
    // The missing position is tested first. Indoor has already returned, so the last branch stands
    // for inside. The number is how many seconds the button stays hidden: 5 when outdoors, 10
    // otherwise.
    const auto [state, hidden] = !status                             ? std::pair{InvitationState::withoutLocation, 10.0}
                                 : status == PositionStatus::outdoor ? std::pair{InvitationState::locationOut, 5.0}
                                                                     : std::pair{InvitationState::locationInSide, 10.0};
    // The hand-over owns the screens, so a strong pointer in the action they receive could form a
    // cycle that keeps both alive.
    handOver->screens_->presentInvitation(state, hidden, [weak = handOver->weak_from_this()] {
        if (auto self = weak.lock()) self->cancel();
    });
    return handOver;
}

void OutdoorTransitionHandOver::cancel() {
    finished_ = true;
    transition_.delete_();
}

void OutdoorTransitionHandOver::positioningStateChanged(PositioningState state) {
    // The finished_ test runs inside the queued block, so a state queued before a cancel is
    // dropped if the cancel runs first.
    platform::DispatchQueue::main().async([weak = weak_from_this(), state] {
        auto self = weak.lock();
        if (!self || self->finished_) return;
        const auto moveTo = [&](InvitationState wanted) {
            // States arrive for each new position, so the screen is touched just when the
            // invitation really changes.
            if (self->screens_->invitationState() != wanted) self->screens_->setInvitationState(wanted);
        };
        switch (state) {
            case PositioningState::inSideHighQuality:
                // Without a known position there is nowhere to route from, so the hand-over keeps
                // waiting for a later state.
                if (self->services_.userPositionStatus()) self->readyToRoute();
                break;
            case PositioningState::inSideLowQuality:
            case PositioningState::notInAirport:
                moveTo(InvitationState::locationOut);
                break;
            case PositioningState::localizingInSideAirport:
                moveTo(InvitationState::locationInSide);
                break;
            default:
                break;
        }
    });
}

void OutdoorTransitionHandOver::readyToRoute() {
    // The hand-over ends here; the transition itself only once its route is offered.
    finished_ = true;
    // The strong pointer keeps the hand-over and its POIs alive until the answer comes, even if
    // the caller has let go of it.
    services_.routeToPois(pois_, [self = shared_from_this()](std::function<void()> openRoute) {
        if (!openRoute) return;
        platform::DispatchQueue::main().async([self, openRoute = std::move(openRoute)] {
            // The list cannot be empty here because start throws in that case, and its last entry
            // is the final destination in route order.
            self->screens_->offerRoute(self->pois_.back(), openRoute);
            self->transition_.delete_();
        });
    });
}

}  // namespace palvexa
