/*
 * Drives the box from one list of points. A new or reordered list goes through setCurrentPois,
 * which reloads the cards and hands over to poiSelectedChanged; the next button, a finished drag
 * and the closing detail screen end there too. That method records selectIndex, selects the point
 * on the map, writes its place on the route button and looks for its walking time. The indicator's
 * currentPage links the collection callbacks, which write it, to the drag ends, which read it.
 * Callbacks that can run late hold alive_ weakly and check it before they touch the box.
 */
#include "ViewControllers/Boxes/MultiPoiBoxVController.h"

#include <algorithm>

#include "Analytics/_IndoorAnalytics.h"
#include "Common/Constants.h"
#include "Model/DataManager.h"
#include "Model/Fonts.h"
#include "Model/Other Models/CustomLocation.h"
#include "Model/_Airport.h"
#include "Model/_Building.h"
#include "Model/_Level.h"
#include "ViewControllers/Boxes/Views/PoiBoxCollectFlowLayout.h"
#include "ViewControllers/Boxes/Views/PoiInfoCell.h"
#include "ViewControllers/CustomAlertViewController/CustomAlertViewController.h"
#include "ViewControllers/Map/ProtocolsAndAux/StoredMapPoints.h"
#include "ViewControllers/SearchViewControllers/Model/SearchServices.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/Accessibility.h"

namespace palvexa {

namespace {

using platform::Value;
using platform::ui::Accessibility;
using platform::ui::LayoutConstraint;

// A null pointer casts to null, so a missing point counts as not stored.
bool isStoredPoi(const std::shared_ptr<const MapPoint>& point) {
    return dynamic_cast<const PoiInMap*>(point.get()) != nullptr;
}

// Yields an empty string both without an airport and for an airport without a code, so callers
// need no null check.
std::string icaoOf(const std::shared_ptr<_Airport>& airport) { return airport ? airport->icao().value_or("") : ""; }

platform::ui::Font moreButtonFont(bool scaled) {
    const auto& font = Fonts::sourceSansSemiBold15();
    return scaled ? platform::ui::FontMetrics::defaultMetrics().scaledFont(font) : font;
}

}  // namespace

// The calculator reads neighbours_ and not the parameter, which has been moved from by then. This
// works because neighbours_ is declared before routeCalculator_ in the class. The airport code is
// taken once here, whereas openAirport() asks the data manager again on each call.
MultiPoiBoxVController::MultiPoiBoxVController(MultiPoiBoxNeighbours neighbours)
    : routeButton(std::make_shared<RouteButton>(platform::ui::Rect{}, false, Constants::Color::greenCoor)),
      neighbours_(std::move(neighbours)),
      routeCalculator_(icaoOf(neighbours_.dataManager->crtAirport()), neighbours_.routeSources) {}

// The PMR observer stays registered while the box is off screen, so it has to be removed here; the
// close observer may still be registered if the box goes away while visible.
MultiPoiBoxVController::~MultiPoiBoxVController() {
    auto& center = platform::NotificationCenter::defaultCenter();
    center.removeObserver(closeObserver_);
    center.removeObserver(pmrObserver_);
}

std::shared_ptr<_Airport> MultiPoiBoxVController::openAirport() const { return neighbours_.dataManager->crtAirport(); }

// True for an empty list as well, so a caller that goes on to use the first point must rule that
// out itself.
bool MultiPoiBoxVController::showsOnlyStoredPois() const {
    return std::all_of(currentPois_.begin(), currentPois_.end(), isStoredPoi);
}

// Only the first new point is looked up among the shown ones. With stored POIs 4, 7 and 9 on the
// cards, setPois({7}) finds index 1 and pages there, keeping all three cards and the routes
// already computed. A custom location on either side skips the search and the list is replaced.
void MultiPoiBoxVController::setPois(MapPoints pois) {
    if (!pois.empty() && isStoredPoi(pois.front()) && showsOnlyStoredPois()) {
        const auto shown = std::find_if(currentPois_.begin(), currentPois_.end(),
                                        [&](const auto& p) { return p->idPoi() == pois.front()->idPoi(); });
        if (shown != currentPois_.end()) {
            show(static_cast<int>(shown - currentPois_.begin()));
            return;
        }
    }
    layCte = pois.size() == 1 ? 48 : 0;
    pageIndicatorControl->setHidden(pois.size() == 1);
    setCurrentPois(std::move(pois));
}

// Common end of setPois and reorder. The list is stored before reloadData because the data source
// methods read currentPois_.
void MultiPoiBoxVController::setCurrentPois(MapPoints pois) {
    currentPois_ = std::move(pois);
    // A new list starts on its first card.
    pageIndicatorControl->currentPage = 0;
    // The collection is null until loadContentView has run; a list set earlier is picked up when
    // the collection first asks its data source.
    if (poisCollectionView) {
        poisCollectionView->setContentOffset({0, 0});
        poisCollectionView->reloadData();
    }
    if (currentPois_.empty()) {
        // Nothing to stand for: the route button must not keep routing to a point no longer shown.
        routeButton->poi = nullptr;
        routeButton->currentRoute.reset();
        moreButton->setHidden(true);
        return;
    }
    // Needs the non-empty list ensured above. It selects the first point on the map and may start
    // a route computation before the more button is set up.
    poiSelectedChanged(0);
    const auto& first = currentPois_.front();
    const auto* custom = dynamic_cast<const CustomLocation*>(first.get());
    // Custom locations leave here, so no selection event is sent for them.
    if (custom) {
        offerDeletion(custom->kind() == CustomLocation::Kind::parkingArea);
        return;
    }
    // Only a stored POI has details: no more info for other points, also after a card of POIs.
    moreButton->setHidden(!isStoredPoi(first));
    if (!isStoredPoi(first)) return;
    // Undoes what offerDeletion may have left on the shared button: the image, the square width,
    // the accessibility label and the empty insets. Without this a POI shown after a parking spot
    // would keep the bin's look.
    moreButton->setImage(nullptr);
    if (squareMoreButton_) squareMoreButton_->setActive(false);
    moreButton->setAccessibilityLabel(std::nullopt);
    moreButton->setTitle(platform::localized("more info"));
    moreButton->setContentEdgeInsets({0, 20, 0, 20});
    sendPoiEvent("palvexa_poi_selected", {{"eventCategory", Value("mapa")},
                                          {"eventAction", Value("clic")},
                                          {"eventLabel", Value(analyticsFolded(first->pat_nombre().value_or("")))},
                                          {"language", Value(analyticsLanguage())},
                                          {"icao", Value(icaoOf(openAirport()))}});
}

// Turns the more button into an icon button. The title is removed, so the accessibility label is
// what tells a VoiceOver user its purpose.
void MultiPoiBoxVController::offerDeletion(bool parkingSpot) {
    moreButton->setTitle(std::nullopt);
    moreButton->setImage(platform::ui::Image::named("iconosPapeleraT", Constants::SDK_BUNDLE()));
    moreButton->setContentEdgeInsets({});
    // Created on first use and then switched on and off, so repeated parking spots do not pile up
    // equal constraints.
    if (!squareMoreButton_) squareMoreButton_ = moreButton->widthAnchor().constraintEqualTo(moreButton->heightAnchor());
    squareMoreButton_->setActive(true);
    moreButton->setAccessibilityLabel(platform::localized("Delete parking spot"));
    // A shared position is not the user's to delete.
    moreButton->setHidden(!parkingSpot || !neighbours_.parkingSpot);
}

// Asks first and deletes from the alert's action. The caller must have checked that
// neighbours_.parkingSpot is set, since the action dereferences it.
void MultiPoiBoxVController::askToDeleteParkingSpot() {
    auto alert = std::make_shared<CustomAlertViewController>(
        platform::localized("Delete parking spot"),
        platform::localized("Are you sure you want to delete de parking spot"), nullptr);
    alert->addAction(
        std::make_shared<CustomAlertAction>(platform::localized("Delete"), CustomAlertAction::Style::bordered,
                                            [this, alive = std::weak_ptr<bool>(alive_)](CustomAlertAction&) {
                                                // The alert can outlive the box, in which case the
                                                // captured this is dangling and must not be used.
                                                if (alive.expired()) return;
                                                neighbours_.parkingSpot->deleteParkingSpot();
                                                close();
                                            }));
    alert->addAction(
        std::make_shared<CustomAlertAction>(platform::localized("Cancel"), CustomAlertAction::Style::plain));
    present(alert, true);
}

// Needs a non-empty list, because the ids come from its first point. They are written after the
// copy of base, so they replace entries of the same name.
void MultiPoiBoxVController::sendPoiEvent(const std::string& name, const Value::Dictionary& base) {
    const auto& first = currentPois_.front();
    auto parameters = base;
    parameters["poi_id"] = Value(std::to_string(first->idPoi()));
    parameters["poi_bid"] = Value(first->building());
    parameters["poi_flid"] = Value(first->level());
    _IndoorAnalytics::sendAnalytics(name, parameters);
}

// Run after label changes so that the button takes up its trait-dependent look and its new layout
// at once.
void MultiPoiBoxVController::configureRouteButton() {
    routeButton->configureTraitCollection();
    routeButton->layoutIfNeeded();
}

// Makes the point at index the current one. The place labels are written first, then the walking
// time comes from one of three sources: the preRoute check, the cached route or a new computation.
// An index outside the list, which includes any index on an empty list, changes nothing.
void MultiPoiBoxVController::poiSelectedChanged(int index) {
    if (index < 0 || index >= static_cast<int>(currentPois_.size())) return;
    // A copy of the shared pointer, so the point stays alive even if the list is replaced while
    // this method runs.
    const auto point = currentPois_[index];
    selectIndex = index;
    routeButton->poi = point;
    routeButton->configureAccessibleLabel();
    if (neighbours_.map) neighbours_.map->selectPoi(point);

    const auto airport = openAirport();
    if (!airport) return;
    const auto building = airport->buildingFrom(point->building());
    const auto level = building ? building->levelFrom(point->level()) : nullptr;
    if (!building || !level) {
        // Where the point is is unknown: show no place, time or route rather than the previous point's.
        routeButton->setMainLabelText(std::nullopt);
        routeButton->setSecondLabelText(std::nullopt);
        // Without a graph the detail label holds the "Guidance not available" text from
        // viewDidLoad, which has to stay.
        if (airport->hasGraph()) routeButton->setDetailLabelText(std::nullopt);
        routeButton->currentRoute.reset();
        routeButton->accessiblityTextOptional.clear();
        configureRouteButton();
        routeButton->configureAccessibleLabel();
        return;
    }
    // The second of three cards gives ". 2 of 3", which configureAccessibleLabel below can then
    // take into account.
    routeButton->accessiblityTextOptional =
        ". " + std::to_string(index + 1) + " " + platform::localized("of") + " " + std::to_string(currentPois_.size());
    // The leading space separates this label from the building name: a building "T1" with level
    // "2" gives "T1." and " Level 2".
    routeButton->setSecondLabelText(" " + platform::localized("Level") + " " + level->name().value_or(""));
    configureRouteButton();
    routeButton->setMainLabelText(building->name().value_or("") + ".");
    configureRouteButton();
    routeButton->configureAccessibleLabel();

    // Leaves before the cache is consulted: in this mode the route runs through the other chosen
    // points, so a time stored for this point alone would not fit.
    if (mode == MapMode::preRoute) {
        checkPreRoute(point, false);
        return;
    }
    // Keyed by the point's id and not by its page, so a stored time is still found after reorder
    // moves the cards.
    if (const auto cached = routes.find(point->idPoi()); cached != routes.end()) {
        updateRouteButtonIfNeeded(index, cached->second);
        return;
    }
    // Clears the previous point's time while the new one is computed. If no route comes back, the
    // label stays empty instead of showing a wrong time.
    if (airport->hasGraph()) {
        routeButton->setDetailLabelText(std::nullopt);
        configureRouteButton();
    }
    routeButton->currentRoute.reset();
    const auto user = neighbours_.position ? neighbours_.position->userPosition() : std::nullopt;
    // A walking time needs an indoor start, so for an outdoor or unknown position the card shows
    // its place alone.
    if (!user || !user->isIndoor) return;
    routeCalculator_.routeFrom(user, {point}, routeOption(),
                               [this, alive = std::weak_ptr<bool>(alive_), index, id = point->idPoi()](
                                   bool success, std::optional<Route> route, bool) {
                                   if (!success || !route) return;
                                   // The calculator's callback touches no member; it passes the
                                   // route on to the main thread, and alive is tested there, right
                                   // before the box is used.
                                   platform::onMain([this, alive, index, id, route = std::move(*route)] {
                                       if (alive.expired()) return;
                                       // Stored even if the user has paged on meanwhile. A route
                                       // for page 0 that arrives while page 2 is shown is kept for
                                       // later, and the call below then leaves the button alone.
                                       routes[id] = route;
                                       updateRouteButtonIfNeeded(index, route);
                                   });
                               });
}

void MultiPoiBoxVController::updateRouteButtonIfNeeded(int index, const Route& route) {
    // Both tests are needed. After the list is emptied selectIndex keeps its value, so a late
    // result for index 0 can still match it, and the size test is what prevents reading past the
    // end.
    if (index != selectIndex || index >= static_cast<int>(currentPois_.size())) return;
    routeButton->setDetailLabelText(route.timeText(true));
    configureRouteButton();
    routeButton->currentRoute = route;
    routeButton->poi = currentPois_[index];
    routeButton->configureAccessibleLabel();
}

// Builds the route as it would be with this point chosen. With others {gate, exit} and the point
// cafe, a destination choice gives {gate, exit, cafe}; otherwise cafe goes before the last point,
// giving {gate, cafe, exit}. An empty list takes the append branch, since end() - 1 would be
// invalid there. otherPois must hold a value.
PointsToVisit MultiPoiBoxVController::candidateRoute(const std::shared_ptr<const MapPoint>& point) const {
    PointsToVisit candidate(otherPois->begin(), otherPois->end());
    if (isDestinationSelection || candidate.empty()) {
        candidate.push_back(point);
    } else {
        candidate.insert(candidate.end() - 1, point);
    }
    return candidate;
}

// Tests whether the route through the other points still works with this one added, and lets the
// result decide if the point can be confirmed. No user position is passed, as the route starts
// from the chosen points.
void MultiPoiBoxVController::checkPreRoute(const std::shared_ptr<const MapPoint>& point, bool showRouteOnSuccess) {
    if (!otherPois) return;
    routeCalculator_.routeFrom(std::nullopt, candidateRoute(point), routeOption(),
                               [this, alive = std::weak_ptr<bool>(alive_), showRouteOnSuccess](
                                   bool success, std::optional<Route> route, bool) {
                                   if (alive.expired()) return;
                                   if (!success) {
                                       platform::onMain([this, alive] {
                                           if (!alive.expired()) routeNotAvailable();
                                       });
                                       return;
                                   }
                                   // Lifts the block that routeNotAvailable may have set for a
                                   // previously shown point.
                                   routeButton->setEnabled(true);
                                   // With showRouteOnSuccess the new time is shown; otherwise, or
                                   // when no route came along, the default text is used if one is
                                   // set.
                                   if (showRouteOnSuccess && route) {
                                       updateRouteButtonIfNeeded(selectIndex, *route);
                                   } else if (multiboxDetailDefaulText) {
                                       routeButton->setDetailLabelText(multiboxDetailDefaulText);
                                       configureRouteButton();
                                   }
                               });
}

// The disabled button keeps the user from confirming a point that cannot be reached; the next
// successful checkPreRoute enables it again.
void MultiPoiBoxVController::routeNotAvailable() {
    routeButton->setDetailLabelText(platform::localized("Route not available"));
    configureRouteButton();
    routeButton->setEnabled(false);
}

// A changed mobility option can make a route longer or impossible, so the shown point is checked
// again and its new time displayed. The conditions are tested inside the main-thread block because
// mode, list and selection may change before it runs.
void MultiPoiBoxVController::updateRoutesChangePMR() {
    platform::onMain([this, alive = std::weak_ptr<bool>(alive_)] {
        if (alive.expired() || mode != MapMode::preRoute || !otherPois) return;
        // An emptied list leaves selectIndex as it was, so it may point past the end.
        if (selectIndex >= static_cast<int>(currentPois_.size())) return;
        checkPreRoute(currentPois_[selectIndex], true);
    });
}

// Without an indoor user there is no start for walking times and the order stays as it is.
// Otherwise the sorted list replaces the old one and the box returns to its first card.
void MultiPoiBoxVController::reorder(std::shared_ptr<const MapPoint> poi) {
    const auto user = neighbours_.position ? neighbours_.position->userPosition() : std::nullopt;
    if (!user || !user->isIndoor) return;
    // Expects a given poi to be the list's first entry, which is skipped here and put back in
    // front below. With points 7, 4, 9 and poi 7, only 4 and 9 are sorted, so 7 does not appear
    // twice. Without a poi the whole list is sorted.
    PointsToVisit toSort(currentPois_.begin() + (poi && !currentPois_.empty() ? 1 : 0), currentPois_.end());
    MapPoints ordered;
    if (poi) ordered.push_back(poi);
    for (const auto& point : routeCalculator_.sortedPointToVisit(std::move(toSort), *user)) {
        // The calculator works on the more general point type, so its results are cast back to the
        // map points they were built from.
        ordered.push_back(std::dynamic_pointer_cast<const MapPoint>(point));
    }
    setCurrentPois(std::move(ordered));
}

// Pages by code instead of by drag. An index out of range is ignored, which also covers an empty
// list.
void MultiPoiBoxVController::show(int index) {
    if (index < 0 || index >= static_cast<int>(currentPois_.size())) return;
    const bool voiceOver = Accessibility::isVoiceOverRunning();
    // With VoiceOver on, willDisplayCell leaves the indicator alone, so the page has to be set
    // here.
    if (voiceOver) {
        pageIndicatorControl->currentPage = index;
        pageIndicatorControl->currentPageChanged();
    }
    if (poisCollectionView) {
        // Going to the first card is not animated, so wrapping round from the last one does not
        // run through all the cards between.
        poisCollectionView->scrollToItem({0, index}, platform::ui::CollectionViewScrollPosition::left,
                                         !voiceOver && index != 0);
    }
    // Selection is done here because the scroll callbacks below select a point after the user's
    // drag, not after this scroll.
    poiSelectedChanged(index);
    // Moves the VoiceOver focus to the route button, whose label now describes the new point.
    if (voiceOver) Accessibility::post(Accessibility::Kind::screenChanged, routeButton.get());
}

// Wraps round: with three cards, page 2 gives 3, which becomes 0.
void MultiPoiBoxVController::nextButtonPressed() {
    const int next = pageIndicatorControl->currentPage + 1;
    show(next >= static_cast<int>(currentPois_.size()) ? 0 : next);
}

// What the button does depends on the first point, the same one setCurrentPois dressed the button
// for.
void MultiPoiBoxVController::moreInfoPressed() {
    if (currentPois_.empty()) return;
    // The same button deletes a parking spot; a custom location has no detail screen.
    if (const auto* custom = dynamic_cast<const CustomLocation*>(currentPois_.front().get())) {
        if (custom->kind() == CustomLocation::Kind::parkingArea && neighbours_.parkingSpot) {
            askToDeleteParkingSpot();
        }
        return;
    }
    // A list that mixes stored POIs with other points opens no details and sends no event.
    if (!showsOnlyStoredPois()) return;
    if (const auto details = neighbours_.details ? neighbours_.details->makePoiDetails(
                                                       currentPois_, static_cast<BoxPoiDetailsOpener*>(this))
                                                 : nullptr) {
        details->setPageIndicatorHidden(currentPois_.size() < 2);
        // Opens on the card in view; when the screen closes, detailsClosed brings the box to the
        // page last shown there.
        details->showPage(pageIndicatorControl->currentPage);
        // In preRoute mode the button confirms a choice, so the screen repeats the texts the box's
        // button shows.
        if (mode == MapMode::preRoute) details->copyRouteButtonTexts(*routeButton);
        auto screen = details->viewController();
        screen->setModalPresentationStyle(platform::ui::ModalPresentationStyle::overCurrentContext);
        if (parent()) parent()->present(screen, true);
        // The screen holds its opener weakly: the box keeps it until the next more info.
        shownDetails_ = details;
    }
    // Sent even if no detail screen could be made: the event records the press, not the opening.
    sendPoiEvent(
        "palvexa_poi_moreInfo",
        searchAnalyticsBase("mas informacion", currentPois_.front()->pat_nombre().value_or(""), icaoOf(openAirport())));
}

void MultiPoiBoxVController::detailsRouteRequested(RouteButton& button) {
    if (mode == MapMode::preRoute) {
        routeButtonPressed(button);
    } else if (auto* opener = neighbours_.opener.get()) {
        opener->routeRequested(button);
    }
}

// Clears the map's selection, starts the move and then tells the opener, without waiting for the
// animation to end.
void MultiPoiBoxVController::close() {
    if (neighbours_.map) neighbours_.map->unselectingPoi();
    if (bottonPositionLayout) {
        bottonPositionLayout->setConstant(10);
        // Changing the constant alone would make the box jump at the next layout; laying out the
        // superview inside the block is what animates the move.
        platform::ui::View::animate(0.8, [view = view()] {
            if (auto* host = view->superview()) host->layoutIfNeeded();
        });
    }
    if (auto* opener = neighbours_.opener.get()) opener->boxClosed();
    view()->setAccessibilityViewIsModal(false);
}

// Confirms the button's point to the opener and closes the box. The button may be the box's own or
// the detail screen's, and one without a point does nothing.
void MultiPoiBoxVController::routeButtonPressed(RouteButton& button) {
    if (!button.poi) return;
    // The detail screen's button stands for the stored POI, not for the box's point of it.
    auto point = std::dynamic_pointer_cast<const MapPoint>(button.poi);
    if (!point) {
        const auto id = button.poi->idPoi();
        // Finds the box's own point with the same id. If none matches, the box closes without
        // reporting a choice.
        const auto shown =
            std::find_if(currentPois_.begin(), currentPois_.end(), [id](const auto& p) { return p->idPoi() == id; });
        if (shown != currentPois_.end()) point = *shown;
    }
    // poiSelected comes before close, so the opener knows the choice by the time boxClosed reaches
    // it.
    if (auto* opener = neighbours_.opener.get(); opener && point) opener->poiSelected(std::move(point));
    close();
}

// Builds the views and three alternative sets of vertical constraints. Views must be in
// contentView before constraints between them are activated, so the subviews are added first.
void MultiPoiBoxVController::loadContentView() {
    using namespace platform::ui;
    auto layout = std::make_shared<PoiBoxCollectFlowLayout>();
    poisCollectionView = std::make_shared<CollectionView>(Rect{}, layout);
    poisCollectionView->setBackgroundColor(Color::white());
    poisCollectionView->setShowsHorizontalScrollIndicator(false);
    contentView->addSubview(poisCollectionView);
    // The cards' area overlaps the more button, so the collection has to lie behind it for the
    // button to be seen and tapped.
    contentView->sendSubviewToBack(poisCollectionView.get());

    moreButton->setBackgroundColor(Constants::Color::bgStandard);
    moreButton->setTitleColor(Constants::Color::greenText, kStateNormal);
    moreButton->setTitleColor(Constants::Color::greenCoor06, kStateHighlighted);
    moreButton->layer().setCornerRadius(8);
    moreButton->setClipsToBounds(true);
    moreButton->titleLabel().setFont(moreButtonFont(true));
    moreButton->titleLabel().setAdjustsFontForContentSizeCategory(true);

    std::map<std::string, std::shared_ptr<View>> views{{"poisCollectionView", poisCollectionView},
                                                       {"moreButton", moreButton},
                                                       {"routeButton", routeButton},
                                                       {"pageIndicatorControl", pageIndicatorControl}};
    for (const auto& view : {std::shared_ptr<View>(poisCollectionView), std::shared_ptr<View>(moreButton),
                             std::shared_ptr<View>(routeButton), std::shared_ptr<View>(pageIndicatorControl)}) {
        // Constraints derived from the views' frames would otherwise conflict with the ones set up
        // here.
        view->setTranslatesAutoresizingMaskIntoConstraints(false);
        if (view != poisCollectionView) contentView->addSubview(view);
    }
    LayoutConstraint::activateFormats({"|-16-[poisCollectionView]-16-|", "|-(>=16)-[moreButton]-16-|",
                                       "|-16-[routeButton]-16-|", "|-0-[pageIndicatorControl]-0-|"},
                                      views);
    // Closes the vertical chain, so the sum of its parts sets the height of the content view.
    pageIndicatorControl->bottomAnchor().constraintEqualTo(contentView->bottomAnchor())->setActive(true);
    // Room for the page indicator under the route button, above the safe area. Just below required:
    // a card resting lower than the safe area (one point, or the resting offset) keeps its height.
    const auto aboveSafeArea = routeButton->bottomAnchor().constraintLessThanOrEqualToSystemSpacingBelow(
        contentView->safeAreaLayoutGuide().bottomAnchor(), -8);
    aboveSafeArea->setPriority(999);
    aboveSafeArea->setActive(true);

    const std::map<std::string, double> metrics{{"rtHeight", 60}, {"rtSpace", 16}};
    // Fills a list without activating it. The normal set adds up to 78 + 36 + 31 + 60 + 16 + 48 =
    // 269 points; the two others to 267, with 50 and 15 for the button and gap. The cards get what
    // is left above the route button: 145 - 26 - 16 = 103 points in the normal set, 101 in the
    // others.
    const auto add = [&](Constraints& list, const std::string& moreHeight, const std::string& gap) {
        for (const auto& format : {"V:|-78-[moreButton(" + moreHeight + ")]-" + gap +
                                       "-[routeButton(rtHeight)]-rtSpace-[pageIndicatorControl(48)]",
                                   std::string("V:|-26-[poisCollectionView]-16-[routeButton]")}) {
            for (auto& c : LayoutConstraint::constraints(format, 0, metrics, views)) list.push_back(c);
        }
    };
    add(verticalNormalLayout, "36", "31");
    add(verticalMediumLayout, "50", "15");
    add(verticalLargeLayout, "50", "15");
}

// The collection must exist by now, since it is configured here without a check.
void MultiPoiBoxVController::viewDidLoad() {
    FooterBoxViewController::viewDidLoad();
    // Without a graph no route can be computed, so the button is disabled and says why.
    if (const auto airport = openAirport(); airport && !airport->hasGraph()) {
        routeButton->setEnabled(false);
        routeButton->setDetailLabelText(platform::localized("Guidance not available"));
        configureRouteButton();
    }
    // Registration has to come before the first cellForItem, which dequeues by this identifier.
    poisCollectionView->registerCell<PoiInfoCell>(PoiInfoCell::reuseIdentifier);
    poisCollectionView->setPagingEnabled(true);
    poisCollectionView->setDataSource(this);
    poisCollectionView->setDelegate(this);

    // The buttons are shared objects and may outlive the box, so their actions check alive before
    // using this.
    const auto alive = std::weak_ptr<bool>(alive_);
    pageIndicatorControl->nextPageButton->addAction(
        [this, alive](platform::ui::Control&) {
            if (!alive.expired()) nextButtonPressed();
        },
        platform::ui::kTouchUpInside);
    moreButton->addAction(
        [this, alive](platform::ui::Control&) {
            if (!alive.expired()) moreInfoPressed();
        },
        platform::ui::kTouchUpInside);
    // The mode is read once here, so it must be set before the view loads. In explore mode the
    // close and route buttons get no action from this class.
    if (mode != MapMode::preRoute) return;
    closeButton->addAction(
        [this, alive](platform::ui::Control&) {
            if (!alive.expired()) close();
        },
        platform::ui::kTouchUpInside);
    routeButton->addAction(
        [this, alive](platform::ui::Control& button) {
            // The cast holds because this action is attached to the route button alone.
            if (!alive.expired()) routeButtonPressed(static_cast<RouteButton&>(button));
        },
        platform::ui::kTouchUpInside);
}

// Can run several times in the box's life. The old close observer is removed first, so one
// notification does not close the box twice; the PMR observer is added just once and kept until
// destruction.
void MultiPoiBoxVController::viewWillAppear(bool animated) {
    FooterBoxViewController::viewWillAppear(animated);
    auto& center = platform::NotificationCenter::defaultCenter();
    const auto alive = std::weak_ptr<bool>(alive_);
    center.removeObserver(closeObserver_);
    closeObserver_ =
        center.addObserver(requestCloseNotification, nullptr, [this, alive](const platform::Notification&) {
            if (!alive.expired()) close();
        });
    if (pmrObserver_ == platform::ObserverToken{}) {
        pmrObserver_ = center.addObserver(PMROption::optionChangeNotification, nullptr,
                                          [this, alive](const platform::Notification&) {
                                              if (!alive.expired()) updateRoutesChangePMR();
                                          });
    }
}

// A hidden box must not react to close requests, so that observer goes, while option changes are
// still followed.
void MultiPoiBoxVController::viewWillDisappear(bool animated) {
    FooterBoxViewController::viewWillDisappear(animated);
    isOnScreen = false;
    platform::NotificationCenter::defaultCenter().removeObserver(closeObserver_);
    closeObserver_ = {};
}

// In a compact height the font stays at its fixed size, as a scaled one could outgrow the small
// layout.
void MultiPoiBoxVController::configureTraitCollection() {
    FooterBoxViewController::configureTraitCollection();
    moreButton->titleLabel().setFont(
        moreButtonFont(traitCollection().verticalSizeClass != platform::ui::SizeClass::compact));
}

// Also brings the indicator up to date, so a reload is enough to change its page count. The counts
// are set before currentPageChanged, which refreshes it for the new list.
int MultiPoiBoxVController::numberOfItems(platform::ui::CollectionView&, int) {
    const int count = static_cast<int>(currentPois_.size());
    pageIndicatorControl->numberOfPages = count;
    pageIndicatorControl->pageControl->setNumberOfPages(count);
    pageIndicatorControl->currentPageChanged();
    return count;
}

std::shared_ptr<platform::ui::CollectionViewCell> MultiPoiBoxVController::cellForItem(
    platform::ui::CollectionView& collection, platform::ui::IndexPath indexPath) {
    auto cell =
        std::static_pointer_cast<PoiInfoCell>(collection.dequeueReusableCell(PoiInfoCell::reuseIdentifier, indexPath));
    const auto airport = openAirport();
    // at() throws on a row outside the list instead of reading past its end. Without an airport
    // the cell gets no controls.
    cell->setPois(currentPois_.at(indexPath.row()), airport ? airport->airportControls() : std::nullopt);
    return cell;
}

// Moves the indicator as soon as a card comes into view, before the drag ends. The point itself is
// selected later, when scrolling stops.
void MultiPoiBoxVController::willDisplayCell(platform::ui::CollectionView& collection,
                                             platform::ui::CollectionViewCell&, platform::ui::IndexPath indexPath) {
    // A collection without a size shows every item, which says nothing about the page in view.
    if (Accessibility::isVoiceOverRunning() || collection.bounds().size.width <= 0) return;
    pageIndicatorControl->currentPage = indexPath.row();
    pageIndicatorControl->currentPageChanged();
}

// Handles a drag that is taken back. From page 1 towards 2, willDisplayCell sets 2; when the card
// slides back, card 2 leaves, matches the indicator, and the visible card 1 is restored. In a
// completed move card 1 leaves while the indicator says 2, so nothing changes.
void MultiPoiBoxVController::didEndDisplayingCell(platform::ui::CollectionView& collection,
                                                  platform::ui::CollectionViewCell&,
                                                  platform::ui::IndexPath indexPath) {
    // The card the indicator named has gone: the indicator follows the card still in view.
    if (Accessibility::isVoiceOverRunning() || pageIndicatorControl->currentPage != indexPath.row()) return;
    const auto visible = collection.indexPathsForVisibleItems();
    const auto first = std::min_element(visible.begin(), visible.end(),
                                        [](const auto& a, const auto& b) { return a.row() < b.row(); });
    // With no card visible the indicator falls back to the first page.
    pageIndicatorControl->currentPage = first == visible.end() ? 0 : first->row();
    pageIndicatorControl->currentPageChanged();
}

void MultiPoiBoxVController::scrollViewWillBeginDragging(platform::ui::ScrollView&) { closeButton->setHidden(true); }

// If the cards are still gliding, the page is not final; scrollViewDidEndDecelerating then does
// this work, so the point is selected once per drag.
void MultiPoiBoxVController::scrollViewDidEndDragging(platform::ui::ScrollView&, bool decelerate) {
    if (decelerate) return;
    closeButton->setHidden(false);
    poiSelectedChanged(pageIndicatorControl->currentPage);
}

// The glide has ended, so the indicator now names the resting card and its point can be selected.
void MultiPoiBoxVController::scrollViewDidEndDecelerating(platform::ui::ScrollView&) {
    closeButton->setHidden(false);
    poiSelectedChanged(pageIndicatorControl->currentPage);
}

}  // namespace palvexa
