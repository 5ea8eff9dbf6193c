// The map screen's part in the outdoor hand-over: a saved outdoor-to-indoor transition starts on the
// screen once its airport is drawn and it is shown, follows the status banner's position states,
// and its offered route opens the route preview on the screen's stack.
#include "Common/Console.h"
#include "Model/DataManager.h"
#include "Model/OutdoorRoute/OutdoorTransitionManager.h"
#include "Model/RouteModel/RouteCalculator.h"
#include "Model/_Airport.h"
#include "Module/IndoorModule.h"
#include "ViewControllers/IndoorMapViewController.h"
#include "ViewControllers/Views/ShowActivityState.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/ui/NavigationController.h"

namespace palvexa {

namespace {

// The hand-over's reading of the status banner's position states.
std::optional<PositioningState> positioningStateOf(const ShowActivityState& state) {
    using Kind = ShowActivityState::PositionState::Kind;
    const auto* position = state.positionState();
    if (!position) return std::nullopt;
    switch (position->kind) {
        case Kind::inSide:
            return !position->highQuality   ? PositioningState::inSideUnknownQuality
                   : *position->highQuality ? PositioningState::inSideHighQuality
                                            : PositioningState::inSideLowQuality;
        case Kind::unknown:
            return PositioningState::unknown;
        case Kind::localizing:
            return PositioningState::localizing;
        case Kind::localizingInSideAirport:
            return PositioningState::localizingInSideAirport;
        case Kind::notInAirport:
            return PositioningState::notInAirport;
    }
    return std::nullopt;
}

std::optional<PositionStatus> userPositionStatus() {
    const auto& location = IndoorModule::shared().location();
    const auto position = location ? location->userPosition() : std::nullopt;
    if (!position) return std::nullopt;
    switch (position->status) {
        case InLocation::Status::outdoor:
            return PositionStatus::outdoor;
        case InLocation::Status::inside:
            return PositionStatus::inside;
        case InLocation::Status::indoor:
            return PositionStatus::indoor;
    }
    return std::nullopt;
}

}  // namespace

void IndoorMapViewController::startSavedTransition() {
    const auto saved = OutdoorTransitionManager::currentSaved();
    if (!saved || (handOver_ && !handOver_->isFinished())) return;
    // A transition more than a day past its expected arrival is over.
    if (secondsSinceReferenceDate() - saved->estimatedTime > 86400) {
        saved->delete_();
        return;
    }
    const auto screens = neighbours_.screens ? neighbours_.screens->transitionScreens(*this) : nullptr;
    if (!screens) {
        Console::write("No invitation for the saved transition: no screens are connected to the map screen");
        return;
    }
    const auto airport = neighbours_.dataManager->crtAirport();
    OutdoorTransitionHandOver::Services services{neighbours_.dataManager->container().viewContext(), userPositionStatus,
                                                 [screen = weak_from_this()](const auto& pois, auto completion) {
                                                     if (const auto self = screen.lock())
                                                         self->handOverRouteToPois(pois, std::move(completion));
                                                 }};
    try {
        handOver_ = OutdoorTransitionHandOver::start(*saved, screens, airport ? airport->icao().value_or("") : "",
                                                     std::move(services));
    } catch (const OutdoorTransitionFailure&) {
        return;  // another airport's transition, or destinations no longer stored
    }
    auto& center = platform::NotificationCenter::defaultCenter();
    center.removeObserver(handOverObserver_);
    handOverObserver_ = center.addObserver(
        ShowActivityState::showActivityStateChanged, nullptr,
        [handOver = std::weak_ptr<OutdoorTransitionHandOver>(handOver_)](const platform::Notification& notification) {
            const auto hand = handOver.lock();
            const auto state = ShowActivityState::from(notification);
            if (!hand || !state) return;
            if (const auto positioning = positioningStateOf(*state)) hand->positioningStateChanged(*positioning);
        });
}

void IndoorMapViewController::handOverRouteToPois(const std::vector<std::shared_ptr<_Poi>>& pois,
                                                  std::function<void(std::function<void()> openRoute)> completion) {
    const auto airport = neighbours_.dataManager->crtAirport();
    const auto& location = IndoorModule::shared().location();
    const auto position = location ? location->userPosition() : std::nullopt;
    PointsToVisit destinations;
    for (const auto& poi : pois) destinations.push_back(pointToVisit(poi));
    // Kept by the screen: the calculator outlives its completion.
    handOverCalculator_ = std::make_unique<RouteCalculator>(
        airport ? airport->icao().value_or("") : "", RouteCalculator::locationSources([position] { return position; }));
    handOverCalculator_->routeFrom(position, destinations, PMROption::current(),
                                   [screen = weak_from_this(), completion = std::move(completion)](
                                       bool success, std::optional<Route> route, bool) {
                                       if (!success || !route) return;
                                       // Resuming pushes the preview of that route; the map goes with it.
                                       completion([screen, route = std::move(*route)] {
                                           platform::onMain([screen, route] {
                                               const auto self = screen.lock();
                                               if (!self || !self->navigationController() || !self->neighbours_.screens)
                                                   return;
                                               auto preview =
                                                   self->neighbours_.screens->makeRoutePreview(route, route.pois);
                                               if (!preview) return;
                                               self->leaveMap();
                                               self->navigationController()->pushViewController(preview, false);
                                           });
                                       });
                                   });
}

}  // namespace palvexa
