// The map screen's part in the outdoor hand-over: a saved outdoor-to-indoor transition starts on the
// screen once its airport is drawn and it is shown, follows the status banner's position states,
// and its offered route resumes as the route preview with the navigation screen on top.
#include "Common/Console.h"
#include "Model/DataManager.h"
#include "Model/OutdoorRoute/OutdoorTransitionManager.h"
#include "Model/RouteModel/RouteCalculator.h"
#include "Model/_Airport.h"
#include "ViewControllers/IndoorMapViewController.h"
#include "ViewControllers/PreRoute/PreRouteResumption.h"
#include "ViewControllers/PreRoute/PreRouteViewController.h"
#include "ViewControllers/Views/ShowActivityState.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/ui/NavigationController.h"

namespace palvexa {

namespace {

// The hand-over's reading of the status banner's position states.
std::optional<PositioningState> positioningStateOf(const ShowActivityState& state) {
    using Kind = ShowActivityState::PositionState::Kind;
    // A banner state without a position part gives nullopt, and the observer in
    // startSavedTransition() then leaves the hand-over untouched.
    const auto* position = state.positionState();
    if (!position) return std::nullopt;
    switch (position->kind) {
        case Kind::inSide:
            // The quality has three outcomes, so its presence is tested before its value: absent
            // gives unknown quality, true gives high and false gives low.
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

// A missing position stays nullopt instead of turning into outdoor, so the hand-over can tell "not
// known" from "outside".
std::optional<PositionStatus> positionStatusOf(const std::optional<InLocation>& position) {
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

// The map screen under the resumed preview, while it exists.
class ResumingIndoorMap final : public ResumingMapScreen {
public:
    // The screen is held weakly, so a resumption that outlives it does not keep it alive; each
    // method below copes with the screen being gone.
    ResumingIndoorMap(std::weak_ptr<IndoorMapViewController> screen, std::shared_ptr<MapScreenNeighbours> screens)
        : screen_(std::move(screen)), screens_(std::move(screens)) {}
    // Asks for a preview with no route and no destinations. The result is null when the screen is
    // gone, when no screens are connected, or when the view controller made is not a
    // PreRouteViewController.
    std::shared_ptr<PreRouteViewController> makePreview() override {
        if (screen_.expired() || !screens_) return nullptr;
        return std::dynamic_pointer_cast<PreRouteViewController>(screens_->makeRoutePreview(std::nullopt, {}));
    }
    platform::ui::NavigationController* navigation() override {
        const auto screen = screen_.lock();
        return screen ? screen->navigationController() : nullptr;
    }
    // The preview takes the map.
    void leaveMap() override {
        if (const auto screen = screen_.lock()) screen->leaveMap();
    }

private:
    std::weak_ptr<IndoorMapViewController> screen_;
    std::shared_ptr<MapScreenNeighbours> screens_;
};

}  // namespace

void IndoorMapViewController::startSavedTransition() {
    const auto saved = OutdoorTransitionManager::currentSaved();
    // One hand-over runs at a time: an unfinished one stays in charge and the call does nothing,
    // while a finished one may be replaced.
    if (!saved || (handOver_ && !handOver_->isFinished())) return;
    // A transition more than a day past its expected arrival is over.
    if (secondsSinceReferenceDate() - saved->estimatedTime > 86400) {
        // The age has to exceed 86400 seconds: with an expected arrival at 1000, the transition
        // still starts at 87400 and is deleted at 87401. An arrival still to come gives a negative
        // age and passes.
        saved->delete_();
        return;
    }
    const auto screens = neighbours_.screens ? neighbours_.screens->transitionScreens(weak_from_this()) : nullptr;
    // The saved transition is kept here, unlike the outdated one above, so a later call can still
    // start it.
    if (!screens) {
        Console::write("No invitation for the saved transition: no screens are connected to the map screen");
        return;
    }
    const auto airport = neighbours_.dataManager->crtAirport();
    // The position service captures the position source and not the screen, and asks it anew at
    // each call, so the hand-over gets the current status and not the one at its start.
    OutdoorTransitionHandOver::Services services{neighbours_.dataManager->container().viewContext(),
                                                 [position = neighbours_.position] {
                                                     return position ? positionStatusOf(position->userPosition())
                                                                     : std::nullopt;
                                                 },
                                                 handOverRouteToPois()};
    try {
        // When start() throws, handOver_ keeps its former value and the observer below is not
        // replaced.
        handOver_ = OutdoorTransitionHandOver::start(*saved, screens, airport ? airport->icao().value_or("") : "",
                                                     std::move(services));
    } catch (const OutdoorTransitionFailure&) {
        return;  // another airport's transition, or destinations no longer stored
    }
    auto& center = platform::NotificationCenter::defaultCenter();
    // The observer of the previous hand-over goes first; otherwise a second start would leave two
    // registered for the same banner changes.
    center.removeObserver(handOverObserver_);
    // Registered after handOver_ is set, because the block captures it. The weak pointer keeps the
    // notification centre from holding a hand-over that the screen has dropped, and the block then
    // does nothing.
    handOverObserver_ = center.addObserver(
        ShowActivityState::showActivityStateChanged, nullptr,
        [handOver = std::weak_ptr<OutdoorTransitionHandOver>(handOver_)](const platform::Notification& notification) {
            const auto hand = handOver.lock();
            const auto state = ShowActivityState::from(notification);
            if (!hand || !state) return;
            if (const auto positioning = positioningStateOf(*state)) hand->positioningStateChanged(*positioning);
        });
}

// Gathers what is needed to resume the offered route later: the map screen, the route option and
// the location sources. The position is passed as a function, so the route is worked out from
// where the user is when it is asked for.
OutdoorTransitionHandOver::RouteToPois IndoorMapViewController::handOverRouteToPois() {
    PreRouteResumption resumption;
    resumption.mapScreen = std::make_shared<ResumingIndoorMap>(weak_from_this(), neighbours_.screens);
    resumption.routeOption = neighbours_.routeOption;
    resumption.sources = RouteCalculator::locationSources(
        [position = neighbours_.position] { return position ? position->userPosition() : std::nullopt; });
    return resumption.routeToPois();
}

}  // namespace palvexa
