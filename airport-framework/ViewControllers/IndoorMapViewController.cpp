/*
 * Builds the map screen's views, borrows the shared map controller for them and ties both to the
 * view life cycle. Creating a screen resets an existing map and adds one to its indoorCount;
 * didMove without a parent takes that one back and drops the map when none is left. viewDidLoad
 * borrows the map before it draws the current airport, and viewWillAppear borrows it again if it
 * was given up meanwhile. The observers added on appearing last until the screen disappears, and
 * they hop to the main queue with weak references before touching the screen.
 */
#include "ViewControllers/IndoorMapViewController.h"

#include <atomic>

#include "Analytics/_IndoorAnalytics.h"
#include "Common/Console.h"
#include "Common/Constants.h"
#include "Model/DataManager.h"
#include "Model/Fonts.h"
#include "Model/Geofence/Geofence.h"
#include "Model/_Airport.h"
#include "Module/IndoorModule.h"
#include "ViewControllers/Map/MainMapVController.h"
#include "ViewControllers/Map/MapContainers.h"
#include "ViewControllers/Map/SharedMapController.h"
#include "ViewControllers/Map/ProtocolsAndAux/DrawBlueDot.h"
#include "ViewControllers/Views/ShowActivityState.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"

namespace palvexa {

using platform::ui::LayoutConstraint;

namespace {

// Map screens that have appeared and not disappeared since; read by the geofences on any queue.
std::atomic<int> visibleMapScreens{0};

std::optional<std::string> languageCode() { return platform::preferredLanguageCode(); }

std::string decimalOrEmpty(std::optional<std::int64_t> value) { return value ? std::to_string(*value) : ""; }

}  // namespace

std::shared_ptr<IndoorMapViewController> IndoorMapViewController::make(Neighbours neighbours) {
    // The constructor is private, which std::make_shared could not reach, hence the plain new. The
    // shared pointer must exist before the life cycle runs, because catchMap and viewWillAppear
    // take shared or weak pointers from the object.
    std::shared_ptr<IndoorMapViewController> screen(new IndoorMapViewController(std::move(neighbours)));
    screen->configureInit();
    return screen;
}

// fligtView reads the parameter before it is moved from, because members are initialised in
// declaration order and fligtView is declared ahead of neighbours_. Moving neighbours_ in front of
// it in the class would build the flight view from an emptied value.
IndoorMapViewController::IndoorMapViewController(Neighbours neighbours)
    : fligtView(std::make_shared<FlightView>(neighbours.flightCard.view())), neighbours_(std::move(neighbours)) {}

IndoorMapViewController::~IndoorMapViewController() {
    auto& center = platform::NotificationCenter::defaultCenter();
    center.removeObserver(this);
    // These observers are held by token, so removing the ones registered under this does not cover
    // them.
    for (const auto& token : visibleObservers_) center.removeObserver(token);
    center.removeObserver(handOverObserver_);
    // Covers a screen destroyed without viewWillDisappear; otherwise isMapScreenVisible would stay
    // true for the rest of the process.
    if (visible_) --visibleMapScreens;
    Console::write("Im out, really out VC!");
}

// A count rather than a flag, so that it stays true when one map screen appears before another has
// left: 1, 2, then 1 again.
bool IndoorMapViewController::isMapScreenVisible() { return visibleMapScreens.load() > 0; }

void IndoorMapViewController::configureInit() {
    // A new map screen starts from a clean map.
    if (const auto existing = neighbours_.map->existing()) existing->resetMapVC();
    const auto map = neighbours_.map->controller();
    // An unset count starts at 1; a second screen made while the first still holds its share makes
    // it 2.
    map->indoorCount = map->indoorCount ? *map->indoorCount + 1 : 1;
    // Marks that this screen owes one decrement, which didMove pays once.
    counted_ = true;
}

void IndoorMapViewController::loadView() {
    using platform::ui::View;
    auto root = std::make_shared<View>();
    root->setBackgroundColor(platform::ui::Color::white());
    for (const auto& view :
         {mapViewContainer_, headerBarView_, visibleMapContainer_, std::static_pointer_cast<View>(fligtView)}) {
        view->setTranslatesAutoresizingMaskIntoConstraints(false);
        root->addSubview(view);
    }
    buildSearchBar();
    layOut(*root);
    fligtView->setHidden(true);
    setView(root);
}

void IndoorMapViewController::buildSearchBar() {
    using namespace platform::ui;
    backButton->setTranslatesAutoresizingMaskIntoConstraints(false);
    searchButton->setTranslatesAutoresizingMaskIntoConstraints(false);
    headerBarView_->setBackgroundColor(Color::white());
    headerBarView_->layer().setCornerRadius(8);
    headerBarView_->layer().setShadowColor(Constants::Color::blackCoorBlue);
    headerBarView_->layer().setShadowRadius(1);
    headerBarView_->layer().setShadowOpacity(0.2f);
    headerBarView_->layer().setShadowOffset({0, 1});
    headerBarView_->addSubview(backButton);
    headerBarView_->addSubview(searchButton);

    backButton->setImage(Image::named("bullet-link-r", Constants::SDK_BUNDLE()));
    backButton->setAccessibilityLabel(platform::localized("back"));
    searchButton->setTitle(platform::localized("Search in the airport"));
    searchButton->titleLabel().setFont(FontMetrics(TextStyle::title3).scaledFont(Fonts::sourceSansRegular18()));
    searchButton->setContentHorizontalAlignment(ContentHorizontalAlignment::leading);
    searchButton->setTitleColor(Constants::Color::searchTextColoer);

    // The back button is 45 wide with a gap of 5, so the search button starts 50 from the bar's
    // leading edge. The search button fills the bar's height, and the constraints below make the
    // back button a 45 by 45 square centred on it.
    LayoutConstraint::activateFormats({"[backButton(45)]-5-[searchButton]", "V:|-0-[searchButton]-0-|"},
                                      {{"backButton", backButton}, {"searchButton", searchButton}});
    LayoutConstraint::activate({backButton->leadingAnchor().constraintEqualTo(headerBarView_->leadingAnchor()),
                                searchButton->trailingAnchor().constraintEqualTo(headerBarView_->trailingAnchor()),
                                backButton->centerYAnchor().constraintEqualTo(searchButton->centerYAnchor()),
                                backButton->heightAnchor().constraintEqualTo(backButton->widthAnchor())});
}

void IndoorMapViewController::layOut(platform::ui::View& root) {
    // The map container fills the whole root, while the visible container covers just the part
    // below the bar. Its bottom is pulled to the root's bottom at priority 250 only, so the
    // required limits, the safe area here and the flight card's top when that one is active, can
    // win and shorten it.
    LayoutConstraint::activateFormats(
        {"|-0-[mapViewContainer]-0-|", "|-0-[visibleMapContainer]-0-|", "|-0-[fligtView]-0-|",
         "V:[headerBarView(>=44)]-0-[visibleMapContainer]", "V:[visibleMapContainer]-(0@250)-|",
         "V:|-0-[mapViewContainer]-0-|", "V:[fligtView]-0-|"},
        {{"mapViewContainer", mapViewContainer_},
         {"headerBarView", headerBarView_},
         {"visibleMapContainer", visibleMapContainer_},
         {"fligtView", fligtView}});
    LayoutConstraint::activate(
        {headerBarView_->leadingAnchor().constraintEqualTo(root.leadingAnchor(), 8),
         headerBarView_->trailingAnchor().constraintEqualTo(root.trailingAnchor(), -8),
         headerBarView_->topAnchor().constraintEqualTo(root.safeAreaLayoutGuide().topAnchor(), 4),
         visibleMapContainer_->bottomAnchor().constraintLessThanOrEqualTo(root.safeAreaLayoutGuide().bottomAnchor())});
    // Activated while the flight card shows.
    flightViewLayout = visibleMapContainer_->bottomAnchor().constraintLessThanOrEqualTo(fligtView->topAnchor());
}

void IndoorMapViewController::viewDidLoad() {
    backButton->addAction([this](platform::ui::Control&) { backButtonPressed(); }, platform::ui::kTouchUpInside);
    // Must come before loadMap, which draws nothing without a borrowed map.
    catchMap();
    if (neighbours_.dataManager->crtAirport()) loadMap();
    if (mapViewController_) mapViewController_->setPoiListener(vectorClick_);

    fligtView->setHidden(true);
    fligtView->setAccessibilityElementsHidden(true);
    // Created before applyFlightLayout and before the observer below, since both lead to a call
    // through flightCard_.
    flightCard_ = std::make_unique<FlightCardPresenter>(*this, fligtView, platform::ui::WeakRef<FlightTicketMap>(this),
                                                        neighbours_.flightCard);
    applyFlightLayout();
    // The presenter refreshes the card itself; the visible map follows once it has.
    platform::NotificationCenter::defaultCenter().addObserver(
        this,
        [screen = platform::ui::WeakRef<IndoorMapViewController>(this)](const auto&) {
            // This observer is registered under the screen itself and stays until the destructor,
            // so the layout follows flight updates even while the screen is not showing. The weak
            // reference covers a screen destroyed before the block runs.
            platform::onMain([screen] {
                if (auto* self = screen.get()) self->applyFlightLayout();
            });
        },
        IndoorModule::FlightUpdateInfoNotification);
}

void IndoorMapViewController::applyFlightLayout() {
    // Refreshed first because the lines below read whether the card ended up hidden. The
    // accessibility state and the limit on the visible map then follow that one answer, so a
    // hidden card neither gets read out nor takes space from the map.
    flightCard_->refreshCard();
    const bool shown = !fligtView->isHidden();
    fligtView->setAccessibilityElementsHidden(!shown);
    flightViewLayout->setActive(shown);
}

void IndoorMapViewController::viewWillAppear(bool) {
    if (auto* navigation = navigationController()) navigation->setNavigationBarHidden(true, false);
    // Set on appearing and cleared in viewWillDisappear, so this screen's listener passes on no
    // taps while another screen is in front.
    vectorClick_->setDelegate(std::weak_ptr<VectorObjectClickDelegate>(shared_from_this()));
    // True when leaveMap has given the map away since the view was loaded, for instance to another
    // borrower. viewDidLoad does not run again, so the map is borrowed here and put into explore
    // mode before a waiting POI is opened on it.
    if (!mapViewController_) {
        catchMap();
        mapViewController_->startMode(MapMode::explore, std::nullopt);
        if (startPoiId) {
            openPoiOnMain(*startPoiId, nullptr, "map");
            startPoiId.reset();
        }
    }
    if (infoNotReachable) presentNoConnectionAlert();
    sendScreenView();

    // visible_ records this screen's own share of the count, so viewWillDisappear and the
    // destructor between them take it back exactly once.
    if (!visible_) {
        visible_ = true;
        ++visibleMapScreens;
    }
    auto& center = platform::NotificationCenter::defaultCenter();
    const platform::ui::WeakRef<IndoorMapViewController> screen(this);
    visibleObservers_.push_back(center.addObserver(DrawBlueDot::LongPressDetect, nullptr, [screen](const auto& note) {
        const auto* text = note.userInfo.count("location") ? note.userInfo.at("location").asString() : nullptr;
        if (!text) return;
        // Parsed with exceptions turned off: malformed text gives a discarded value, and the
        // notification is dropped instead of throwing into the poster.
        const auto parsed = nlohmann::json::parse(*text, nullptr, false);
        if (parsed.is_discarded()) return;
        platform::onMain([screen, location = InLocation::fromJson(parsed)] {
            auto* self = screen.get();
            if (!self) return;
            // The map may have been given up between the post and this turn of the main queue; the
            // share card is still presented then.
            if (self->mapViewController_) {
                self->mapViewController_->focusButton->setSelected(true);
                self->mapViewController_->setBlueDotMode(BlueDotMode::onFocus);
            }
            if (self->neighbours_.screens) {
                self->neighbours_.screens->presentShareLocation(*self, location);
            } else {
                Console::write("No position-sharing card to present: no screens are connected to the map screen");
            }
        });
    }));
    // Posted on the position pipeline's queue with the geofence as object, valid only during the post.
    visibleObservers_.push_back(center.addObserver(Geofence::reached, nullptr, [screen](const auto& note) {
        if (!note.object) return;
        // The geofence is copied into the block because the block may run after the post has
        // returned. The cast relies on this notification being posted with a Geofence as its
        // object and nothing else.
        platform::onMain([screen, geofence = *static_cast<const Geofence*>(note.object)] {
            if (auto* self = screen.get()) self->showGeofenceBanner(geofence);
        });
    }));
}

void IndoorMapViewController::viewDidAppear(bool) {
    // Must be set before presentAfterLoad, which tests it; a map drawn before the view appeared
    // gets its waiting POI, location and transition here.
    viewInScreen = true;
    presentAfterLoad();
    searchChoice_.stopOnNextTurn();
}

// Undoes what viewWillAppear set up: the tap delegate, the token observers and the share in the
// visible count. The token list is emptied so that the next appearance starts a fresh one.
void IndoorMapViewController::viewWillDisappear(bool) {
    vectorClick_->setDelegate({});
    auto& center = platform::NotificationCenter::defaultCenter();
    for (const auto& token : visibleObservers_) center.removeObserver(token);
    visibleObservers_.clear();
    if (visible_) {
        visible_ = false;
        --visibleMapScreens;
    }
}

void IndoorMapViewController::didMove(platform::ui::ViewController* parent) {
    if (parent) return;
    // Asks the shared holder, not mapViewController_, because leaveMap may already have emptied
    // that member while this screen's share in the count is still owed.
    const auto map = neighbours_.map->controller();
    // With two screens the first to go takes the count from 2 to 1 and the map stays; the second
    // takes it to 0 and the map is dropped. counted_ keeps a repeated call from taking away
    // another screen's share.
    if (map->indoorCount && counted_) {
        counted_ = false;
        map->indoorCount = *map->indoorCount - 1;
        if (*map->indoorCount <= 0) neighbours_.map->drop();
    }
    mapViewController_.reset();
}

// Makes the shared map a child, places it in this screen's two containers and registers the screen
// as borrower. The borrower is passed as a weak pointer, so the map does not keep the screen
// alive.
void IndoorMapViewController::catchMap() {
    const auto map = neighbours_.map->controller();
    mapViewController_ = map;
    addChild(map);
    placeSharedMap(*map, *mapViewContainer_, *visibleMapContainer_);
    map->setBorrower(weak_from_this());
}

void IndoorMapViewController::leaveMap() {
    if (!mapViewController_) return;
    // The local keeps the controller alive through the steps below, while the member is already
    // empty, so a nested call to leaveMap returns at the guard above.
    const auto map = std::move(mapViewController_);
    mapViewController_.reset();
    map->setBorrower({});
    map->visibleDummyView->removeFromSuperview();
    // viewIfLoaded avoids building the map's view merely to remove it.
    if (auto* view = map->viewIfLoaded()) view->removeFromSuperview();
    map->removeFromParent();
}

void IndoorMapViewController::backButtonPressed() {
    if (auto* navigation = navigationController()) navigation->popViewController(true);
    leaveMap();
    ShowActivityState::position(ShowActivityState::PositionState::Kind::unknown).post();
}

// The first escape closes an open POI card, and the next one leaves the screen.
bool IndoorMapViewController::accessibilityPerformEscape() {
    if (multiPoiVC_) {
        closeBox();
    } else {
        backButtonPressed();
    }
    return true;
}

void IndoorMapViewController::presentNoConnectionAlert() {
    if (mapViewController_) mapViewController_->firstLaunch = false;
    auto alert = std::make_shared<platform::ui::AlertController>(
        platform::localized("No Internet connection"),
        platform::localized("Please make sure you're connected to a Wi-Fi or mobile network and try again."),
        platform::ui::AlertStyle::alert);
    alert->addAction(std::make_shared<platform::ui::AlertAction>(
        platform::localized("OK"), platform::ui::AlertActionStyle::destructive,
        [screen = platform::ui::WeakRef<IndoorMapViewController>(this)](platform::ui::AlertAction&) {
            // The alert can outlive the screen, so the handler holds it weakly. It pops the screen
            // without calling leaveMap; the share in indoorCount is given back by didMove.
            if (auto* self = screen.get()) {
                if (auto* navigation = self->navigationController()) navigation->popViewController(true);
            }
        }));
    present(alert, true);
}

// Values that are not known are sent as empty strings, so the set of keys stays the same: without
// a current airport icao is "", and without a borrowed map so are building_id and level_id.
void IndoorMapViewController::sendScreenView() {
    const auto airport = neighbours_.dataManager->crtAirport();
    _IndoorAnalytics::sendScreenAnalytics(
        {{"screenName", "home"},
         {"language", languageCode().value_or("")},
         {"icao", airport ? airport->icao().value_or("") : std::string()},
         {"building_id", decimalOrEmpty(mapViewController_ ? mapViewController_->buildingID() : std::nullopt)},
         {"level_id", decimalOrEmpty(mapViewController_ ? mapViewController_->floorID() : std::nullopt)}});
}

}  // namespace palvexa
