#include "ViewControllers/ProcessMapScreenNeighbours.h"

#include "Module/DefaultNeighbours.h"
#include "ProcessScreens.h"
#include "Position/MultisourceLocation.h"
#include "ViewControllers/Boxes/MultiPoiBoxCard.h"
#include "ViewControllers/Boxes/ShareLocationVController.h"
#include "ViewControllers/Config-PMR/InvitationDialogScreens.h"
#include "ViewControllers/IndoorMapViewController.h"
#include "ViewControllers/Map/MainMapVController.h"
#include "ViewControllers/PreRoute/PreRouteViewController.h"
#include "ViewControllers/SharedMapForPreRoute.h"
#include "ViewControllers/SearchViewControllers/MainSearchViewController.h"
#include "ViewControllers/Settings/SharedMapSettings.h"
#include "platform/foundation/DispatchQueue.h"

namespace palvexa {

namespace {

using platform::ui::LayoutConstraint;

// Along the screen's bottom edge like the other bottom cards, closed just below it.
void placeShareCard(CanShowMap& screen, ShareLocationVController& card) {
    const auto host = screen.view();
    const auto sheet = card.view();
    sheet->setTranslatesAutoresizingMaskIntoConstraints(false);
    host->addSubview(sheet);
    card.bottonPositionLayout = sheet->topAnchor().constraintEqualTo(host->bottomAnchor(), 10);
    LayoutConstraint::activate(
        {sheet->leadingAnchor().constraintEqualTo(host->leadingAnchor()),
         sheet->trailingAnchor().constraintEqualTo(host->trailingAnchor()),
         screen.visibleMapContainer().bottomAnchor().constraintLessThanOrEqualTo(sheet->topAnchor()),
         card.bottonPositionLayout});
}

void slideIn(platform::ui::View& host, ShareLocationVController& card) {
    host.layoutIfNeeded();
    card.bottonPositionLayout->setConstant(-host.safeAreaInsets().bottom - card.view()->frame().size.height);
    platform::ui::View::animate(0.8, [host = &host] { host->layoutIfNeeded(); });
    card.contentView->setAccessibilityViewIsModal(true);
}

}  // namespace

std::shared_ptr<MapPoiCard> ProcessMapScreenNeighbours::makePoiCard(platform::ui::ViewController& screen,
                                                                    std::function<void()> close,
                                                                    RouteAction goToRoute) {
    auto* map = dynamic_cast<CanShowMap*>(&screen);
    if (!map) return nullptr;
    return std::make_shared<MultiPoiBoxCard>(*map, std::move(close), std::move(goToRoute),
                                             processMultiPoiBoxNeighbours());
}

std::shared_ptr<platform::ui::ViewController> ProcessMapScreenNeighbours::makeSearchScreen() { return searchScreen(); }

std::shared_ptr<MainSearchViewController> ProcessMapScreenNeighbours::searchScreen() {
    return std::make_shared<MainSearchViewController>(processSearchServices());
}

std::shared_ptr<platform::ui::ViewController> ProcessMapScreenNeighbours::makeRoutePreview(
    std::optional<Route> route, std::vector<std::shared_ptr<const PointToVisit>> listOfPois) {
    auto neighbours = processPreRouteNeighbours();
    neighbours.map = std::make_shared<SharedMapForPreRoute>(MainMapVController::sharedMapVC());
    neighbours.calculatorSources =
        RouteCalculator::locationSources([] { return processLocationService()->userPosition(); });
    auto preview = std::make_shared<PreRouteViewController>(std::move(neighbours));
    preview->listOfpois = std::move(listOfPois);
    preview->route = std::move(route);
    return preview;
}

void ProcessMapScreenNeighbours::presentShareLocation(platform::ui::ViewController& screen,
                                                      const InLocation& location) {
    auto* map = dynamic_cast<CanShowMap*>(&screen);
    if (!map) return;
    auto card = shareCard_.lock();
    if (!card || card->parent() != &screen) {
        const auto shown = std::make_shared<SharedMapSettings>(MainMapVController::sharedInstance());
        card = std::make_shared<ShareLocationVController>(shown, shown);
        card->closeAction = [weak = std::weak_ptr<ShareLocationVController>(card)] {
            const auto closed = weak.lock();
            if (!closed) return;
            closed->view()->removeFromSuperview();
            closed->removeFromParent();
            // Released once this action, which the card holds, has returned.
            platform::DispatchQueue::main().async([closed] {});
        };
        screen.addChild(card);
        placeShareCard(*map, *card);
        shareCard_ = card;
    }
    card->setLocation(location);
    slideIn(*screen.view(), *card);
}

std::shared_ptr<TransitionScreens> ProcessMapScreenNeighbours::transitionScreens(platform::ui::ViewController& screen) {
    auto* map = dynamic_cast<IndoorMapViewController*>(&screen);
    if (!map) return nullptr;
    return std::make_shared<InvitationDialogScreens>(map->weak_from_this());
}

}  // namespace palvexa
