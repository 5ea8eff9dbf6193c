/*
 * Runs the route preview: a choice becomes a new list of places and an origin, calculateRoute
 * turns them into a route, and the result is drawn, timed and offered for guidance. setList
 * changes `listOfpois` and `isUserOrigin_` at once, while `route` waits for a successful result,
 * so the rows can be ahead of the route. When the user is the origin they take row 0 without being
 * in `listOfpois`, which shifts row numbers by one against the list. `holdsMap_` tells whether the
 * shared map is with this screen and guards the calls that draw on it or release it.
 */
#include "ViewControllers/PreRoute/PreRouteViewController.h"

#include <algorithm>

#include "Analytics/_IndoorAnalytics.h"
#include "Common/Constants.h"
#include "Model/Fonts.h"
#include "Model/_Airport.h"
#include "ViewControllers/PreRoute/Sons/InstructionViewController.h"
#include "ViewControllers/Views/ShowActivityState.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/UnicodeForms.h"
#include "platform/sensors/Geodesy.h"
#include "platform/ui/Accessibility.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Traits.h"

namespace palvexa {

using namespace platform::ui;

namespace {

std::string L(const char* key) { return platform::localized(key); }

constexpr double kCardsAnimation = 0.25;

// On the destination's floor of its building and less than 15 m from it.
bool isAtDestination(const InLocation& position, const PointToVisit& destination) {
    // Without a floor or a building the user does not count as arrived, however near. The same
    // holds for someone 3 m away on another floor.
    if (!position.floorLevel || !position.buildingID) return false;
    if (*position.floorLevel != destination.level() || *position.buildingID != destination.building()) return false;
    return platform::geodesicDistance({position.lat, position.lon}, {destination.lat(), destination.lon()}) < 15;
}

std::string languageCode() { return platform::preferredLanguageCode().value_or("?"); }

std::string openAirportIcao(const PreRouteNeighbours& neighbours) {
    const auto airport = neighbours.airport ? neighbours.airport->openAirport() : nullptr;
    return airport ? airport->icao().value_or("") : "";
}

// The calculator's airport: the one the sources have open.
std::string calculatorAirportIcao(const RouteCalculator::Sources& sources) {
    const auto airport = sources.openAirport ? sources.openAirport() : nullptr;
    return airport ? airport->icao().value_or("") : std::string();
}

// A missing name is folded as an empty string, so the analytics labels can be built without
// checking for one.
std::string folded(const std::optional<std::string>& name) { return platform::foldedForSearch(name.value_or("")); }

// Describes the route's last place as the destination. A route without places is reported with an
// empty label and the id 0.
platform::Value::Dictionary routeStartedParameters(const Route& route, const std::string& icao) {
    const auto destination = route.pois.empty() ? nullptr : route.pois.back();
    return {{"eventCategory", "ruta"},
            {"eventAction", "iniciada"},
            {"eventLabel", folded(destination ? destination->pat_nombre() : std::nullopt)},
            {"language", languageCode()},
            {"icao", icao},
            {"destination_poi_id", destination ? destination->idPoi() : std::int64_t{0}}};
}

// An origin at the user is reported as "usuario" with the id -1, and a missing place as an empty
// name with the id 0. The label then reads "usuario-" followed by the folded name of the
// destination.
platform::Value::Dictionary showInstructionsParameters(const std::optional<Route>& route, const std::string& icao) {
    const auto first = route && !route->pois.empty() ? route->pois.front() : nullptr;
    const auto last = route && !route->pois.empty() ? route->pois.back() : nullptr;
    const bool fromUser = route && route->isUserOrigin;
    const std::string origin = fromUser ? "usuario" : folded(first ? first->pat_nombre() : std::nullopt);
    return {{"eventCategory", "como llegar"},
            {"eventAction", "clic en ruta"},
            {"eventLabel", origin + "-" + folded(last ? last->pat_nombre() : std::nullopt)},
            {"language", languageCode()},
            {"icao", icao},
            {"origin_id", fromUser ? std::int64_t{-1}
                          : first  ? first->idPoi()
                                   : std::int64_t{0}},
            {"destination_id", last ? last->idPoi() : std::int64_t{0}}};
}

// `destination` is the place just chosen, while `route` is still the one before that choice, so
// only the origin is taken from the route.
platform::Value::Dictionary showRouteParameters(const Route& route, const PointToVisit& destination,
                                                const std::string& icao) {
    const auto first = route.pois.empty() ? nullptr : route.pois.front();
    const std::string origin = route.isUserOrigin ? "usuario" : first ? first->pat_nombre().value_or("") : "";
    return {{"eventCategory", "como llegar"},
            {"eventAction", "destino"},
            {"eventLabel", folded(origin + "-" + destination.pat_nombre().value_or(""))},
            {"language", languageCode()},
            {"icao", icao},
            {"origin_id", route.isUserOrigin ? std::int64_t{-1}
                          : first            ? first->idPoi()
                                             : std::int64_t{0}},
            {"destination_id", destination.idPoi()}};
}

}  // namespace

// Guidance hands its route back to the preview while the preview exists.
// What the screens the preview opens hand back: the walked route, and the start chosen in the list.
class PreRouteViewController::ResultReceiver final : public GuidedRouteReceiver, public InstructionListOpener {
public:
    // The preview owns this receiver and hands it to the screens it opens; the reference is good
    // for as long as the preview lives.
    explicit ResultReceiver(PreRouteViewController& preview) : preview_(preview) {}
    // Only stores the route. It is drawn when the preview appears again, because startRoute
    // cleared `holdsMap_` and viewWillAppear then catches the map and configures the route.
    void guidanceEnded(const Route& route) override { preview_.route = route; }
    void startFromInstructions() override { preview_.startRoute(); }

private:
    PreRouteViewController& preview_;
};

PreRouteViewController::PreRouteViewController(PreRouteNeighbours neighbours)
    : neighbours_(std::move(neighbours)), resultReceiver_(std::make_shared<ResultReceiver>(*this)) {}

// Answers null without a maker; callers then open no guidance.
std::shared_ptr<ViewController> PreRouteViewController::makeNavigationScreen(const Route& route) {
    if (!neighbours_.navigationScreens) return nullptr;
    return neighbours_.navigationScreens->makeNavigationScreen(route, neighbours_.calculatorSources, resultReceiver_);
}

std::optional<InLocation> PreRouteViewController::userPosition() const {
    return neighbours_.position ? neighbours_.position->userPosition() : std::nullopt;
}

PMROption PreRouteViewController::routeOption() const {
    return neighbours_.routeOption ? neighbours_.routeOption->routeOption() : PMROption{};
}

// The preview can also be popped without closeButtonPressed or closeAfterHandOff, for example from
// the alert of showNotAvailable, so the observer is removed here as well.
PreRouteViewController::~PreRouteViewController() {
    auto& center = platform::NotificationCenter::defaultCenter();
    center.removeObserver(pmrToken_);
}

void PreRouteViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    footerView_->closeButton().addTarget(this, &PreRouteViewController::closeButtonPressed, kTouchUpInside);
    footerView_->startRouteButton().addTarget(this, &PreRouteViewController::startRoute, kTouchUpInside);
    footerView_->seeInstructionsButton().addTarget(this, &PreRouteViewController::seeInstructions, kTouchUpInside);
    headerView_->addPointToVisitButton().addTarget(this, &PreRouteViewController::addPointToVisistPressed,
                                                   kTouchUpInside);
    headerView_->endEditingButton().addTarget(this, &PreRouteViewController::endEditingPressed, kTouchUpInside);

    auto& points = headerView_->pointsTableView();
    points.setSeparatorColor(Constants::Color::blackCoorBlue02);
    points.setSeparatorInset({});
    // This object serves both tables; the row methods tell them apart by tag where it matters.
    // Only the points table has a delegate, so only its rows react to taps and report scrolling.
    points.setDataSource(this);
    points.setDelegate(this);
    points.setRowHeight(Header::heightRow);
    points.setScrollEnabled(false);
    // Table views ignore taps during editing by default, but didSelectRow needs them to start
    // choosing a stop.
    points.setAllowsSelectionDuringEditing(true);
    auto& icons = headerView_->iconsTableView();
    icons.setDataSource(this);
    // The same height as in the points table keeps each icon level with its point.
    icons.setRowHeight(Header::heightRow);
    icons.setShowsVerticalScrollIndicator(false);
    configureContentFooter();
}

void PreRouteViewController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    // The cards start closed so that viewDidAppear can animate them open. With VoiceOver running
    // they are opened right away, without animation.
    setCardsOpen(false, std::nullopt);
    if (Accessibility::isVoiceOverRunning()) setCardsOpen(true, std::nullopt);
    // True on the first appearance and after guidance, which took the map. Coming back from the
    // search or the instructions the map is still held, so the route is not drawn again.
    if (!holdsMap_ && neighbours_.map) {
        neighbours_.map->catchMap(*mapViewContainer_, *visibleMapContainer_);
        holdsMap_ = true;
        if (route) {
            configureRoute();
            // A route handed in (resumed, or back from guidance) sizes the header to its points too.
            updateEditMode();
        }
    }
    // The navigation screen above may have taken the marker taps.
    if (holdsMap_ && neighbours_.map) neighbours_.map->setPoiClickDelegate(mapTaps());
    auto& center = platform::NotificationCenter::defaultCenter();
    // viewWillAppear runs on each return to the screen; removing the old observer first keeps a
    // single registration.
    center.removeObserver(pmrToken_);
    pmrToken_ = center.addObserver(PMROption::optionChangeNotification, nullptr,
                                   [weak = WeakRef<PreRouteViewController>(this)](const auto&) {
                                       // The change is only noted here. It may come while another
                                       // screen is on top, and viewDidAppear recomputes the route
                                       // once the preview is visible.
                                       if (auto* self = weak.get()) self->prmHasBeenChanged_ = true;
                                   });
}

void PreRouteViewController::viewDidAppear(bool animated) {
    ViewController::viewDidAppear(animated);
    searchChoice_.stopOnNextTurn();
    if (prmHasBeenChanged_) prmNeedToBeCheck();
    if (!Accessibility::isVoiceOverRunning()) {
        // The call inside the block lays out at once because it is given no duration, and the
        // enclosing animation is what makes the cards slide, after a delay of 0.2 s.
        View::animate(kCardsAnimation, 0.2, {AnimationOptions::Curve::easeOut},
                      [this] { setCardsOpen(true, std::nullopt); });
    } else if (route) {
        // With a route VoiceOver starts at the footer, which shows the result; without one it
        // starts at the table, where an origin has to be chosen.
        Accessibility::post(Accessibility::Kind::screenChanged, footerView_.get());
    } else {
        Accessibility::post(Accessibility::Kind::screenChanged, &headerView_->pointsTableView());
    }
}

void PreRouteViewController::viewWillDisappear(bool animated) {
    ViewController::viewWillDisappear(animated);
    setCardsOpen(false, kCardsAnimation);
}

// Switches the constraints and then forces the layout, either inside an animation of the given
// seconds or immediately for nullopt. Before the view is loaded there is no cards layout, so the
// call does nothing.
void PreRouteViewController::setCardsOpen(bool open, std::optional<double> animated) {
    if (!isViewLoaded()) return;
    cardsLayout_->setOpen(open);
    if (animated) {
        View::animate(*animated, 0, {AnimationOptions::Curve::easeOut}, [this] { view()->layoutIfNeeded(); });
    } else {
        view()->layoutIfNeeded();
    }
}

bool PreRouteViewController::accessibilityPerformEscape() {
    closeButtonPressed();
    return true;
}

// While stops are edited the button only ends editing; a second press closes the preview. Closing
// slides the cards away first, then releases the map and pops the screen.
void PreRouteViewController::closeButtonPressed() {
    if (editToAddPointMode_) {
        setEditing(false);
        return;
    }
    // Set before the animation starts: calculateRoute checks it and drops results that arrive
    // while the cards are still closing.
    outOffScreen_ = true;
    cardsLayout_->setOpen(false);
    View::animate(
        kCardsAnimation, 0, {AnimationOptions::Curve::easeOut}, [this] { view()->layoutIfNeeded(); },
        [weak = WeakRef<PreRouteViewController>(this)](bool finished) {
            auto* self = weak.get();
            if (!self || !finished) return;
            if (self->neighbours_.map && self->holdsMap_) {
                self->neighbours_.map->clearPreRoute();
                self->neighbours_.map->leaveMap();
                self->holdsMap_ = false;
            }
            platform::NotificationCenter::defaultCenter().removeObserver(self->pmrToken_);
            if (auto* navigation = self->navigationController()) navigation->popViewController(false);
        });
}

void PreRouteViewController::startRoute() {
    // A route with an outdoor leg goes to a maps app; an indoor one starts guidance in the app.
    if (route && route->outdoorRoute) return startOutdoorRoute();
    if (!route) return;
    platform::DispatchQueue::main().async([weak = WeakRef<PreRouteViewController>(this)] {
        auto* self = weak.get();
        // Checked again because the block runs on a later turn, when the route may have been
        // replaced or the preview may be gone.
        if (!self || !self->route || self->route->pois.empty()) return;
        const auto position = self->userPosition();
        if (!position) return;
        const auto& destination = *self->route->pois.back();
        // A user who is already there gets a message in place of guidance that would end at once.
        if (isAtDestination(*position, destination)) {
            ShowActivityState::inDestination().post();
            return;
        }
        // Made before the map is released, so that a preview that gets no navigation screen keeps
        // its map and stays usable.
        auto navigationScreen = self->makeNavigationScreen(*self->route);
        if (!navigationScreen) return;
        if (self->neighbours_.map && self->holdsMap_) self->neighbours_.map->leaveMap();
        // Makes viewWillAppear catch the map and draw the route again after guidance.
        self->holdsMap_ = false;
        _IndoorAnalytics::sendAnalytics("palvexa_route_started",
                                        routeStartedParameters(*self->route, openAirportIcao(self->neighbours_)));
        if (auto* navigation = self->navigationController()) navigation->pushViewController(navigationScreen, false);
    });
}

void PreRouteViewController::seeInstructions() {
    _IndoorAnalytics::sendAnalytics("palvexa_show_instructions",
                                    showInstructionsParameters(route, openAirportIcao(neighbours_)));
    auto list =
        std::make_shared<InstructionViewController>(InstructionListNeighbours{neighbours_.airport, resultReceiver_});
    list->setRoute(route);
    list->setModalPresentationStyle(ModalPresentationStyle::fullScreen);
    present(list, true);
}

void PreRouteViewController::addPointToVisistPressed() { setEditing(true); }

void PreRouteViewController::endEditingPressed() { setEditing(false); }

void PreRouteViewController::setEditing(bool editing) {
    // The flag goes first, because updateEditMode and configureContentFooter both read it.
    editToAddPointMode_ = editing;
    updateEditMode();
    configureContentFooter();
    if (neighbours_.map && holdsMap_) neighbours_.map->setTwoButtonsHidden(editing);
}

void PreRouteViewController::updateEditMode() {
    // Editing adds a row for the stop still to be selected, and an origin at the user adds a row
    // that is not in the list. Two listed places with the user as origin give 2 + 1 + 1 = 4 rows
    // while editing.
    const int points = static_cast<int>(listOfpois.size()) + (editToAddPointMode_ ? 1 : 0) + (isUserOrigin_ ? 1 : 0);
    headerView_->editMode(editToAddPointMode_, points, !route || !route->outdoorRoute);
}

void PreRouteViewController::configureContentFooter() {
    // Editing wins over a route, so the footer keeps asking for a stop even when a new route
    // arrives during editing. Without a route it asks for the origin.
    footerState_ = editToAddPointMode_ ? Footer::State::selectStop()
                   : route             ? Footer::State::showing(*route, routeOption())
                                       : Footer::State::selectOrigin();
    footerView_->setState(footerState_);
}

// Shows `route` in the header and on the map and reloads both tables. It also takes over
// `isUserOrigin_` from the route, which updateEditMode counts, so callers run updateEditMode
// afterwards.
void PreRouteViewController::configureRoute() {
    if (route) {
        isUserOrigin_ = route->isUserOrigin;
        if (!route->outdoorRoute) headerView_->addPointToVisitButton().setHidden(false);
        headerView_->editingTimeLabel().setText(route->timeText(true));
        if (neighbours_.map && holdsMap_) {
            neighbours_.map->startPreRoute(*route);
            // Repeated after drawing, so that the two buttons stay hidden when a route arrives
            // while stops are edited.
            if (editToAddPointMode_) neighbours_.map->setTwoButtonsHidden(true);
        }
    } else {
        headerView_->addPointToVisitButton().setHidden(false);
    }
    headerView_->pointsTableView().reloadData();
    headerView_->iconsTableView().reloadData();
    if (Accessibility::isVoiceOverRunning()) Accessibility::post(Accessibility::Kind::layoutChanged, footerView_.get());
}

void PreRouteViewController::routeAfterLaund() { setCardsOpen(true, kCardsAnimation); }

// Replaces the places shown before their route is known. Only an indoor origin counts as the
// user's row at this point; for an origin outdoors the footer shows that the route is being
// calculated, and configureRoute later sets `isUserOrigin_` from the result.
void PreRouteViewController::setList(PointsToVisit list, const std::optional<InLocation>& origin) {
    listOfpois = std::move(list);
    isUserOrigin_ = origin && origin->isIndoor;
    if (origin && !origin->isIndoor) {
        footerState_ = Footer::State::calculating();
        footerView_->setState(footerState_);
    }
}

void PreRouteViewController::userPositionChosen(const std::optional<InLocation>& userPosition) {
    if (listOfpois.empty() || !userPosition) return;
    PointsToVisit list = listOfpois;
    // The first place was the origin and gives way to the user: {A, B} becomes {B}, starting at
    // the user. A single place is the destination and stays.
    if (list.size() >= 2) list.erase(list.begin());
    setList(list, userPosition);
    calculateRoute(userPosition, listOfpois);
}

// Builds the new list for the role in `indexSelected_`, shows it and starts the calculation. An
// origin left empty means that the route starts at the first place of the list.
void PreRouteViewController::pointChosen(std::shared_ptr<const PointToVisit> point,
                                         const std::optional<InLocation>& userPosition) {
    if (!indexSelected_ || !point) return;
    PointsToVisit list;
    std::optional<InLocation> origin;
    switch (*indexSelected_) {
        case PointPosition::first:
            // Only the last place is kept, as the destination: choosing X for {A, B, C} gives {X,
            // C}.
            if (!listOfpois.empty()) list = {point, listOfpois.back()};
            break;
        case PointPosition::last:
            if (!route) break;
            // From the user the chosen place is the whole list, and the route is computed from
            // where the user is now. Otherwise only the last place is replaced, so {A, B} with X
            // becomes {A, X}.
            if (route->isUserOrigin && userPosition) {
                list = {point};
                origin = userPosition;
            } else {
                list = route->pois;
                if (list.empty())
                    list.push_back(point);
                else
                    list.back() = point;
            }
            _IndoorAnalytics::sendAnalytics("palvexa_show_route",
                                            showRouteParameters(*route, *point, openAirportIcao(neighbours_)));
            break;
        case PointPosition::preLast:
            if (!route) break;
            list = route->pois;
            // Goes in just before the destination: {A, B} with X becomes {A, X, B}. With an empty
            // list there is no `end() - 1`, so the place is simply added.
            list.insert(list.empty() ? list.end() : list.end() - 1, point);
            // Unlike for the destination, the user's position is used as origin here only when it
            // is indoors.
            if (route->isUserOrigin && userPosition && userPosition->isIndoor) origin = userPosition;
            break;
    }
    setList(list, origin);
    calculateRoute(origin, listOfpois);
}

// Removing or moving a stop keeps the start the route already has; the user's current position is
// not read again. Answers nothing when the route does not start at the user.
std::optional<InLocation> PreRouteViewController::routeStartPosition() const {
    if (!route || !route->isUserOrigin) return std::nullopt;
    return route->firstPointInRoute().location();
}

void PreRouteViewController::calculateRoute(const std::optional<InLocation>& origin,
                                            const PointsToVisit& destinations) {
    // Made at the first calculation and then kept, together with the airport code read at that
    // moment.
    if (!routeCalculator_) {
        routeCalculator_ = std::make_unique<RouteCalculator>(calculatorAirportIcao(neighbours_.calculatorSources),
                                                             neighbours_.calculatorSources);
    }
    const auto option = routeOption();
    routeCalculator_->routeFrom(
        origin, destinations, option,
        [weak = WeakRef<PreRouteViewController>(this)](bool ok, std::optional<Route> result, bool legFailed) {
            auto* self = weak.get();
            if (!self || self->outOffScreen_) return;
            // The calculator may answer on another queue, while `route` and the views belong to
            // the main one.
            platform::DispatchQueue::main().async([weak, ok, result = std::move(result), legFailed] {
                auto* self = weak.get();
                // A result queued before the screen closed is dropped as well.
                if (!self || self->outOffScreen_) return;
                if (ok && result) {
                    // Stored first, since the calls below all show or count what it says.
                    // updateEditMode must come after configureRoute, which sets `isUserOrigin_`.
                    self->route = result;
                    self->configureRoute();
                    self->configureContentFooter();
                    self->routeAfterLaund();
                    self->updateEditMode();
                } else if (legFailed) {
                    self->showNotAvailable();
                }
            });
        });
}

// Confirming the alert also leaves the preview.
void PreRouteViewController::showNotAvailable() {
    auto alert = std::make_shared<AlertController>(
        L("Route not available"), L("This route is not available with the current settings"), AlertStyle::alert);
    alert->addAction(std::make_shared<AlertAction>(L("OK"), AlertActionStyle::destructive,
                                                   [weak = WeakRef<PreRouteViewController>(this)](AlertAction&) {
                                                       auto* self = weak.get();
                                                       if (!self) return;
                                                       if (auto* navigation = self->navigationController())
                                                           navigation->popViewController(false);
                                                   }));
    present(alert, true);
}

// Computes the same places again with the new route option. A route from the user now starts at
// the current position, not at its former start.
void PreRouteViewController::prmNeedToBeCheck() {
    if (!route) return;
    std::optional<InLocation> origin;
    if (route->isUserOrigin) {
        origin = userPosition();
    }
    // Without a position the route starts at its first place.
    setList(route->pois, origin);
    calculateRoute(origin, route->pois);
}

int PreRouteViewController::numberOfRows(TableView& table, int) {
    const int n = pointCount();
    // Both tables ask about the points table's editing state, so icons and points have the same
    // number of rows. Editing shows each point plus the row for the new stop; otherwise five
    // points are folded into three rows: origin, "Several stops" and destination.
    if (headerView_->pointsTableView().isEditing()) return n + 1;
    return n >= 3 ? 3 : 2;
}

std::string PreRouteViewController::pointName(size_t index) const {
    // Indices past the end give an empty name. This includes the last index of an empty list,
    // where -1 becomes a huge unsigned value.
    return index < listOfpois.size() ? listOfpois[index]->pat_nombre().value_or("") : std::string();
}

// Builds the cell from scratch for each request. Row 0 is the origin; the rows below depend on
// whether the list is being edited or shown folded.
std::shared_ptr<TableViewCell> PreRouteViewController::cellForRow(TableView& table, IndexPath indexPath) {
    const int rows = numberOfRows(table, 0);
    if (table.tag() == Header::iconsTableTag) {
        return headerView_->iconCell(indexPath.row(), rows, route && route->isUserOrigin);
    }
    auto cell = std::make_shared<TableViewCell>(TableViewCellStyle::defaultStyle, "");
    cell->setSelectionStyle(TableViewCellSelectionStyle::none);
    cell->setAccessibilityTraits(kTraitButton);
    auto& label = cell->textLabel();
    label.setNumberOfLines(1);
    const bool compact = traitCollection().verticalSizeClass == SizeClass::compact;
    label.setFont(compact ? Fonts::sourceSansRegular18()
                          : FontMetrics(TextStyle::title3).scaledFont(Fonts::sourceSansRegular18()));
    const auto show = [&](const std::string& text, const Color& color, const std::string& accessibility) {
        label.setTextColor(color);
        label.setText(text);
        label.setAccessibilityLabel(accessibility);
    };
    const int row = indexPath.row();
    const auto blue = Constants::Color::blackCoorBlue;
    if (row == 0) {
        // The origin is read from `route` and the other rows from `listOfpois`, so row 0 keeps the
        // former origin until a new route arrives.
        if (route) {
            const std::string text = route->isUserOrigin   ? L("Your location")
                                     : route->pois.empty() ? std::string()
                                                           : route->pois.front()->pat_nombre().value_or("");
            show(text, blue, text + L(". Select as origin"));
        } else {
            show(L("Choose starting point"), Constants::Color::blackCoorBlue04, L("Choose starting point"));
        }
        return cell;
    }
    const int c = static_cast<int>(listOfpois.size());
    if (headerView_->pointsTableView().isEditing()) {
        // Index into `listOfpois`, with the row for the new stop sitting just before the
        // destination. For {A, B} from the user, row 1 gives 0 and shows A, row 2 gives 1 and is
        // the empty stop, and row 3 gives 2 and shows B.
        const int d = row - (isUserOrigin_ ? 1 : 0);
        if (d < c - 1) {
            show(pointName(static_cast<size_t>(d)), blue, pointName(static_cast<size_t>(d)));
        } else if (d == c - 1) {
            show(L("Select a stop"), Constants::Color::blackCoorBlue04, L("Select a stop"));
        } else {
            show(pointName(static_cast<size_t>(c - 1)), blue, pointName(static_cast<size_t>(c - 1)));
        }
        return cell;
    }
    const int n = pointCount();
    if (n >= 3 && row == 1) {
        if (n == 3) {
            // The single stop is the first listed place when the user is the origin, as in {stop,
            // destination}, and the second in {origin, stop, destination}.
            const auto name = pointName(isUserOrigin_ ? 0 : 1);
            show(name, blue, name + L(". Selected as a stop"));
        } else {
            show(L("Several stops"), blue, L("Several stops") + " " + L("selected"));
        }
        return cell;
    }
    // The destination is shown even before there is a route, when the preview was opened with just
    // one place.
    if (c > 0) {
        const auto name = pointName(static_cast<size_t>(c - 1));
        show(name, blue, name + L(". Selected as destination"));
    }
    return cell;
}

// Decides which role the tap chooses and opens the search. When the table has folded three or more
// points, a row no longer stands for one place, so the tap opens the editing list instead.
void PreRouteViewController::didSelectRow(TableView&, IndexPath indexPath) {
    if (editToAddPointMode_) {
        indexSelected_ = PointPosition::preLast;
    } else if (pointCount() < 3) {
        // Without a route the origin is still missing, so either row asks for it.
        indexSelected_ = !route || indexPath.row() == 0 ? PointPosition::first : PointPosition::last;
    } else {
        setEditing(true);
        return;
    }
    searchButtonPressed(*indexSelected_);
}

bool PreRouteViewController::canEditRow(TableView& table, IndexPath indexPath) {
    // A single place leaves nothing to reorder or remove.
    if (table.tag() != Header::pointsTableTag || listOfpois.size() == 1) return false;
    const int n = pointCount();
    const int row = indexPath.row();
    // The user's own position is fixed at the top; a chosen origin can be moved.
    if (row == 0) return !isUserOrigin_;
    return row != n - 1;  // the placeholder
}

// Only stops get a remove control. With `n` at 4 there are five rows while editing: rows 1 and 2
// are stops, row 3 is the placeholder and row 4 the destination. The ends can still be moved where
// canEditRow allows it.
TableViewCellEditingStyle PreRouteViewController::editingStyleForRow(TableView& table, IndexPath indexPath) {
    const int n = pointCount();
    const int row = indexPath.row();
    const bool stop = listOfpois.size() > 1 && row >= 1 && row <= n - 2;
    return stop ? TableViewCellEditingStyle::remove : TableViewCellEditingStyle::none;
}

void PreRouteViewController::commitEditing(TableView&, TableViewCellEditingStyle style, IndexPath indexPath) {
    if (style != TableViewCellEditingStyle::remove || !route) return;
    // The rows show `listOfpois`, which a pending calculation may have changed since `route` came.
    const auto origin = isUserOrigin_ ? routeStartPosition() : std::nullopt;
    const int index = indexPath.row() - (isUserOrigin_ ? 1 : 0);
    // The row may no longer match the list; an index outside it would make the erase below
    // undefined.
    if (index < 0 || index >= static_cast<int>(listOfpois.size())) return;
    PointsToVisit list = listOfpois;
    list.erase(list.begin() + index);
    setList(list, origin);
    calculateRoute(origin, listOfpois);
}

// Applies a drag to the places and recalculates. From the user, {A, B, C} stands on rows 1, 2 and
// 4, with the placeholder on row 3. Dragging row 1 to row 2 takes A out, leaving {B, C}, and
// inserts it at index 1, which gives {B, A, C}.
void PreRouteViewController::moveRow(TableView&, IndexPath from, IndexPath to) {
    if (!route) return;
    const auto origin = isUserOrigin_ ? routeStartPosition() : std::nullopt;
    const int k = isUserOrigin_ ? 1 : 0;
    PointsToVisit list = listOfpois;
    if (list.empty()) return;
    const int i = from.row() - k;
    // The placeholder pushes the destination one row down, so its index equals the list's size. In
    // that example row 4 gives 3 for a list of three, and the last place is taken.
    const auto moved = i >= 0 && i < static_cast<int>(list.size()) ? list.begin() + i : list.end() - 1;
    // Copied before the erase, which invalidates the iterator.
    const auto point = *moved;
    list.erase(moved);
    const int j = to.row() - k;
    // A drop below the placeholder can point past the shortened list, as row 4 does with 3 against
    // {B, C}; the place then becomes the destination. A drop above the user's row gives -1 and is
    // raised to 0.
    if (j > static_cast<int>(list.size())) {
        list.push_back(point);
    } else {
        list.insert(list.begin() + std::max(j, 0), point);
    }
    setList(list, origin);
    calculateRoute(origin, listOfpois);
    // Reloaded without waiting for the route, so that the placeholder and the icons return to
    // their proper rows around the new order.
    headerView_->pointsTableView().reloadData();
    headerView_->iconsTableView().reloadData();
}

// Keeps the icons beside their points by copying the scroll offset. It works one way only, from
// the points table to the icons.
void PreRouteViewController::scrollViewDidScroll(ScrollView& scrollView) {
    if (scrollView.tag() == Header::pointsTableTag && &scrollView == &headerView_->pointsTableView()) {
        headerView_->iconsTableView().setContentOffset(scrollView.contentOffset());
    }
}

}  // namespace palvexa
