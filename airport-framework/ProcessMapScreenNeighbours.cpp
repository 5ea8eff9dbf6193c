/*
 * Supplies the map screen with the cards, screens and dialogs it opens, each put together from the
 * process-wide services when asked for. Most are built anew per call and handed over; the share
 * card is only remembered weakly, so that a second request can reuse it while it is still on the
 * same screen. The free function at the end bundles this supplier with the module state for the
 * map screen itself.
 */
#include "ViewControllers/ProcessMapScreenNeighbours.h"

#include "Model/DataManager.h"
#include "Module/DefaultNeighbours.h"
#include "Module/IndoorModule.h"
#include "ProcessScreens.h"
#include "Position/MultisourceLocation.h"
#include "ViewControllers/Boxes/MultiPoiBoxCard.h"
#include "ViewControllers/Boxes/ShareLocationVController.h"
#include "ViewControllers/Config-PMR/InvitationDialogScreens.h"
#include "ViewControllers/IndoorMapViewController.h"
#include "ViewControllers/Map/MainMapVController.h"
#include "ViewControllers/Map/SharedMapController.h"
#include "ViewControllers/PreRoute/PreRouteViewController.h"
#include "ViewControllers/SharedMapForPreRoute.h"
#include "ViewControllers/SearchViewControllers/MainSearchViewController.h"
#include "ViewControllers/Settings/SharedMapSettings.h"
#include "platform/foundation/DispatchQueue.h"

namespace palvexa {

std::shared_ptr<MapPoiCard> ProcessMapScreenNeighbours::makePoiCard(CanShowMap& screen,
                                                                    std::weak_ptr<MapPoiCardOpener> opener) {
    return std::make_shared<MultiPoiBoxCard>(screen, std::move(opener), processMultiPoiBoxNeighbours());
}

std::shared_ptr<platform::ui::ViewController> ProcessMapScreenNeighbours::makeSearchScreen() { return searchScreen(); }

std::shared_ptr<MainSearchViewController> ProcessMapScreenNeighbours::searchScreen() {
    return std::make_shared<MainSearchViewController>(processSearchServices());
}

std::shared_ptr<platform::ui::ViewController> ProcessMapScreenNeighbours::makeRoutePreview(
    std::optional<Route> route, std::vector<std::shared_ptr<const PointToVisit>> listOfPois) {
    // Starts from the process's set and replaces two parts: the map, which that set leaves empty,
    // and the calculator sources, which here follow the user's position.
    auto neighbours = processPreRouteNeighbours();
    neighbours.map = std::make_shared<SharedMapForPreRoute>(processSharedMap()->controller());
    // The closure asks the location service at each call, so the preview sees later positions too.
    neighbours.calculatorSources =
        RouteCalculator::locationSources([] { return processLocationService()->userPosition(); });
    auto preview = std::make_shared<PreRouteViewController>(std::move(neighbours));
    preview->listOfpois = std::move(listOfPois);
    preview->route = std::move(route);
    return preview;
}

void ProcessMapScreenNeighbours::presentShareLocation(CanShowMap& screen, const InLocation& location) {
    auto card = shareCard_.lock();
    // A card that was closed has no parent any more and one on another screen has a different
    // parent; both cases build a new card.
    if (!card || card->parent() != &screen) {
        // One object fills two of the card's roles, hence passed twice.
        const auto shown = std::make_shared<SharedMapSettings>(processSharedMap()->existing());
        card = std::make_shared<ShareLocationVController>(shown, shown, weak_from_this());
        card->addToViewController(screen);
        shareCard_ = card;
    }
    card->setLocation(location);
    card->open();
}

void ProcessMapScreenNeighbours::shareLocationClosed(ShareLocationVController& card) {
    // Taken before the removals, which may drop the last other owner while the card is still
    // running its own code.
    const auto closed = card.shared_from_this();
    card.view()->removeFromSuperview();
    card.removeFromParent();
    // Kept until the card's own call, which told us, has returned.
    platform::DispatchQueue::main().async([closed] {});
}

std::shared_ptr<TransitionScreens> ProcessMapScreenNeighbours::transitionScreens(
    std::weak_ptr<platform::ui::ViewController> presenter) {
    return std::make_shared<InvitationDialogScreens>(std::move(presenter));
}

std::int64_t ProcessMapScreenNeighbours::debugOption() const { return IndoorModule::shared()._debugOption; }

// Null screens select the standard supplier; a caller's own takes its place entirely. The one
// state object answers for two of the sources.
IndoorMapViewController::Neighbours processMapScreenNeighbours(std::shared_ptr<MapScreenNeighbours> screens) {
    const auto state = processModuleState();
    return {DataManager::shared().shared_from_this(),
            processSharedMap(),
            screens ? std::move(screens) : std::make_shared<ProcessMapScreenNeighbours>(),
            state,
            state,
            processFlightCardNeighbours()};
}

}  // namespace palvexa
