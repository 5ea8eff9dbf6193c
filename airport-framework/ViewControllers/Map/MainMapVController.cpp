/*
 * Runs the map screen: it owns the map view and an overlay of controls, and turns taps,
 * notifications and trait changes into work on the map or calls to its neighbours. The constructor
 * makes the views, `loadView` sets up the map and lays out the overlay, `viewDidLoad` connects the
 * actions, and `viewWillAppear` handles permissions and the first-launch invitation. The location
 * service, the screens, the store and the borrower may each be absent, so they are checked before
 * use. The destructor removes the registrations and refreshes the store's open airport.
 */
#include "ViewControllers/Map/MainMapVController.h"

#include "Common/Console.h"
#include "Common/Constants.h"
#include "Model/DataManager.h"
#include "Model/Fonts.h"
#include "Model/_Airport.h"
#include "ViewControllers/Views/CopywrightButton.h"
#include "ViewControllers/Views/FocusButton.h"
#include "ViewControllers/Views/LocalizingActivityView.h"
#include "Model/Route/PointInMap.h"
#include "platform/foundation/DeviceState.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/MainQueueCheck.h"
#include "platform/foundation/URLOpener.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/map/NTVectorTileLayer.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Font.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Traits.h"

namespace palvexa {

using platform::ui::LayoutConstraint;
using platform::ui::View;

namespace {

// A black shadow at 24 percent opacity that falls straight down; a larger radius makes it softer
// and wider.
void shadow(View& view, double radius, double offsetY) {
    auto& layer = view.layer();
    layer.setShadowColor(platform::ui::Color::black());
    layer.setShadowRadius(radius);
    layer.setShadowOpacity(0.24f);
    layer.setShadowOffset({0, offsetY});
}

// The store's open airport, which the terminal and floor card reads when the map announces a
// building and floor.
class StoreOpenAirport final : public OpenAirportSource {
public:
    explicit StoreOpenAirport(std::shared_ptr<DataManager> store) : store_(std::move(store)) {}
    // Asks the store at each call, so the card also sees an airport that was set later. Without a
    // store the answer is null.
    std::shared_ptr<_Airport> openAirport() const override { return store_ ? store_->crtAirport() : nullptr; }

private:
    std::shared_ptr<DataManager> store_;
};

}  // namespace

// The controller has to be owned by a shared pointer, because `viewDidLoad` calls
// `weak_from_this`, which yields an empty pointer without one.
std::shared_ptr<MainMapVController> MainMapVController::make(MapControllerNeighbours neighbours) {
    return std::shared_ptr<MainMapVController>(new MainMapVController(std::move(neighbours)));
}

MainMapVController::MainMapVController(MapControllerNeighbours neighbours)
    : neighbours_(std::move(neighbours)),
      mapView_(std::make_shared<platform::NTMapView>(platform::ui::Screen::main().bounds())) {
    const auto& screen = platform::ui::Screen::main();
    // Both limits are in pixels, not points: 400 points at scale 3 gives 1200. `loadView` uses
    // them as the screen area into which the start camera is fitted.
    maxX = screen.bounds().size.width * screen.scale();
    maxY = screen.bounds().size.height * screen.scale();
    locActivityView = std::make_shared<LocalizingActivityView>(LocalizingActivityView::Use::loc);
    twoButtonsContainer = std::make_shared<View>();
    infoButton = std::make_shared<platform::ui::Button>();
    // Without a location neighbour the button starts as if permission had not been requested yet.
    focusButton = std::make_shared<FocusButton>(neighbours_.location ? neighbours_.location->locationAvailable()
                                                                     : LocationStatus::notRequest);
    copyrightButton = std::make_shared<CopywrightButton>();
    recenterButton = std::make_shared<platform::ui::Button>();
    selectorButton =
        std::make_shared<SelectTerFloorButton>(std::make_shared<StoreOpenAirport>(neighbours_.dataManager));
    // The overlay needs the map view, which the initializer list has already made, and takes this
    // controller as the delegate to tell about drags.
    visibleDummyView = std::make_shared<DummyView>(mapView_, *this);
}

// The animator and the notification centre let go of the controller before the store is touched.
// `neighbours_` can still be used here, since members are destroyed after the destructor's body.
MainMapVController::~MainMapVController() {
    animator.setMapVC({});
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    reloadAirportInViewContext();
    Console::write("Im out, really out");
}

void MainMapVController::reloadAirportInViewContext() {
    // Resetting the view context detaches every object it handed out, the open airport included:
    // the airport is read again there by its code, so later readers never see a detached one.
    const auto& store = neighbours_.dataManager;
    if (!store) return;
    const auto airport = store->crtAirport();
    // The code has to be read before the reset, while the airport is still attached to its
    // context.
    const auto icao = airport ? airport->icao() : std::nullopt;
    const auto view = store->container().viewContext();
    view->reset();
    // With no airport open the context is still reset, but there is nothing to read again.
    if (!airport) return;
    std::shared_ptr<_Airport> again;
    if (icao) {
        auto request = _Airport::fetchRequest();
        request.predicate = platform::KeyPath("icao") == *icao;
        const auto rows = view->fetch(request);
        if (rows && !rows->empty()) again = rows->front();
    }
    // `again` stays null when the airport had no code, the fetch failed or no row matched; the
    // store then has no open airport.
    store->setCrtAirport(again);
}

// Clears the map of what was drawn for an airport. The buildings' data source is emptied while
// their layer stays on the map; the airport, pre-route and route layers are taken off it. Layers
// that don't exist are skipped, and the pointers to the removed ones are not reset here.
void MainMapVController::resetMapVC() {
    if (buildingsLayers) buildingsLayers->getDataSource()->clear();
    const auto& layers = mapView_->getLayers();
    for (const auto& layer :
         {std::shared_ptr<platform::NTLayer>(airportLayer), std::shared_ptr<platform::NTLayer>(preRouteLayer()),
          std::shared_ptr<platform::NTLayer>(routeLayer())}) {
        if (layer) layers->remove(layer);
    }
}

std::shared_ptr<_Airport> MainMapVController::currentAirport() const {
    return neighbours_.dataManager ? neighbours_.dataManager->crtAirport() : nullptr;
}

void MainMapVController::loadView() {
    mapView_->setAutoresizingMask(platform::ui::kFlexibleWidth | platform::ui::kFlexibleHeight);
    auto& options = *mapView_->getOptions();
    options.setWatermarkScale(0.1f);
    options.setZoomRange({0, 21});
    options.setZoomGestures(true);
    mapView_->getLayers()->add(std::make_shared<platform::NTCartoOnlineVectorTileLayer>(0));

    // The start camera: the Iberian peninsula and its islands, over the whole screen.
    const auto projection = options.getBaseProjection();
    // The corners are south-west and north-east, each given as longitude then latitude, and are
    // converted from WGS84 because the map works in its base projection.
    const platform::NTMapBounds start(projection->fromWgs84({-18.984375, 27.137368359795584}),
                                      projection->fromWgs84({5.44921875, 44.68427737181225}));
    mapView_->moveToFitBounds(start, {{0, 0}, {maxX, maxY}}, false, 0);

    buildOverlay();
    // The map view itself is the controller's root view.
    setView(mapView_);
    // This must follow `buildOverlay`, which makes the width constraint it adjusts; called
    // earlier, it would find none and the buttons would stay 40 points wide whatever the text
    // size.
    configureForTraitCollection();
}

// Works from the inside out: first the card with the two buttons, then the five controls placed in
// the overlay. Each of these views turns off the translation of its autoresizing mask, as the
// constraints derived from it would otherwise conflict with the ones made here. The overlay gets
// no superview here, and the buttons get their actions in `viewDidLoad`.
void MainMapVController::buildOverlay() {
    auto& overlay = *visibleDummyView;
    overlay.setAutoresizingMask(platform::ui::kFlexibleWidth | platform::ui::kFlexibleHeight);

    twoButtonsContainer->setBackgroundColor(platform::ui::Color::white());
    twoButtonsContainer->layer().setCornerRadius(8);
    shadow(*twoButtonsContainer, 4, 2);
    auto line = std::make_shared<View>();
    line->setBackgroundColor(Constants::Color::lightGreySeparator);
    for (const auto& view : std::vector<std::shared_ptr<View>>{infoButton, focusButton, line}) {
        view->setTranslatesAutoresizingMaskIntoConstraints(false);
        twoButtonsContainer->addSubview(view);
    }
    // The two buttons share what the one-point line leaves: in a card 80 points high each gets
    // 39.5.
    LayoutConstraint::activateFormats({"|-0-[focusButton]-0-|", "|-0-[infoButton]-0-|", "|-0-[line]-0-|",
                                       "V:|-0-[infoButton]-0-[line(1)]-0-[focusButton(==infoButton)]-0-|"},
                                      {{"infoButton", infoButton}, {"focusButton", focusButton}, {"line", line}});

    infoButton->setImage(platform::ui::Image::named("Configuracion-VQ", Constants::SDK_BUNDLE()));
    infoButton->setImageEdgeInsets({10, 10, 10, 10});
    infoButton->setAccessibilityLabel(platform::localized("settings"));

    recenterButton->setTitle(platform::localized("recentre"));
    recenterButton->setTitleColor(Constants::Color::greenText);
    recenterButton->titleLabel().setFont(
        platform::ui::FontMetrics::defaultMetrics().scaledFont(Fonts::sourceSansSemiBold15()));
    recenterButton->titleLabel().setAdjustsFontForContentSizeCategory(true);
    recenterButton->setContentEdgeInsets({0, 20, 0, 20});
    recenterButton->setBackgroundColor(platform::ui::Color::white());
    recenterButton->layer().setCornerRadius(8);
    shadow(*recenterButton, 8, 2);

    const std::map<std::string, std::shared_ptr<View>> views{{"twoButtonsContainer", twoButtonsContainer},
                                                             {"selectorButton", selectorButton},
                                                             {"locActivityView", locActivityView},
                                                             {"recenterButton", recenterButton},
                                                             {"copyrightButton", copyrightButton}};
    // Subviews added later lie on top, so the controls are above the activity view where they
    // overlap.
    for (const auto& view : std::vector<std::shared_ptr<View>>{locActivityView, twoButtonsContainer, selectorButton,
                                                               recenterButton, copyrightButton}) {
        view->setTranslatesAutoresizingMaskIntoConstraints(false);
        overlay.addSubview(view);
    }

    // The width is kept as a member so that `configureForTraitCollection` can change it later. The
    // card's height is tied to twice the width, so a width of 40 gives 80 and one of 50 gives 100
    // without a second update.
    twoButtonsWidthConstraint = twoButtonsContainer->widthAnchor().constraintEqualToConstant(40);
    xRecenterButton = recenterButton->leadingAnchor().constraintEqualTo(overlay.leadingAnchor(), 16);
    overlay.addConstraints(
        {twoButtonsWidthConstraint,
         twoButtonsContainer->heightAnchor().constraintEqualTo(twoButtonsContainer->widthAnchor(), 2, 0),
         twoButtonsContainer->trailingAnchor().constraintEqualTo(overlay.trailingAnchor(), -16),
         selectorButton->trailingAnchor().constraintEqualTo(overlay.trailingAnchor(), -16), xRecenterButton,
         locActivityView->centerXAnchor().constraintEqualTo(overlay.centerXAnchor()),
         locActivityView->widthAnchor().constraintEqualTo(overlay.widthAnchor(), 1, 0)});
    LayoutConstraint::activateFormats(
        {"V:|-20-[twoButtonsContainer]", "V:[selectorButton]-16-|", "V:[recenterButton(36)]-20-|",
         "|-10-[copyrightButton(>=34)]", "V:[copyrightButton(44)]-6-|", "V:|-8-[locActivityView]"},
        views);
}

void MainMapVController::viewDidLoad() {
    recenterButton->setHidden(true);
    selectorButton->addGestureRecognizer(
        std::make_shared<platform::ui::TapGestureRecognizer>(this, &MainMapVController::showTerminalAndFloorSelector));
    // The actions capture a plain `this`: the controller holds the buttons, so a shared pointer to
    // itself in them would form a cycle and keep it alive.
    infoButton->addAction([this](platform::ui::Control&) { seeSettings(); }, platform::ui::kTouchUpInside);
    recenterButton->addAction([this](platform::ui::Control&) { recentre(); }, platform::ui::kTouchUpInside);
    copyrightButton->addAction([this](platform::ui::Control&) { copyrightButtonPressed(); },
                               platform::ui::kTouchUpInside);
    firstLaunch = true;
    // The animator gets a weak pointer and so doesn't keep the controller alive. This can't be
    // done in the constructor, where `weak_from_this` is still empty.
    animator.setMapVC(std::weak_ptr<MapAnimatorTarget>(weak_from_this()));
    // The handler captures a plain `this`, so the registration must not outlive the controller;
    // the destructor removes it by the same observer pointer.
    platform::NotificationCenter::defaultCenter().addObserver(
        this, [this](const platform::Notification& notification) { focusChanged(notification); },
        FocusStates::FocusStateChanged);
}

// The work below is repeated at each appearance until `firstLaunch` is cleared, which happens once
// the stored key is found set.
void MainMapVController::viewWillAppear(bool) {
    if (!firstLaunch) return;
    const auto& location = neighbours_.location;
    if (location && location->locationAvailable() == LocationStatus::available) {
        const auto position = location->userPosition();
        // True while the service is available but has no position yet; the indicator is then
        // configured with an empty position and this flag.
        firstPosition = !position;
        configureIndicatorWithLocation(position, firstPosition);
    }
    auto& defaults = platform::UserDefaults::standard();
    // With the key unset, the first appearance offers the invitation and sets the key but leaves
    // `firstLaunch` true. The next one finds the key, clears the flag and still goes through the
    // location checks; later ones return at the top.
    if (defaults.boolValue(kFirstLaunchPRMSettingsKey)) {
        firstLaunch = false;
    } else {
        if (neighbours_.screens) {
            neighbours_.screens->presentFirstLaunchInvitation(*this);
        } else {
            Console::write("No first-launch invitation to present: no screens are connected to the map");
        }
        // The key is set even when no screens are connected, so the invitation isn't tried again
        // at a later appearance.
        defaults.setBool(kFirstLaunchPRMSettingsKey, true);
    }
    if (location && location->locationAvailable() == LocationStatus::notRequest) {
        // The delegate role and the request flag are set first, so both are in place when the
        // services start.
        location->becomeLocationManagerDelegate();
        location->setRequestIfNeed(true);
        location->startServices();
    } else if (location && location->locationAvailable() == LocationStatus::denied) {
        messageNeedPermisionBluetoothOrLocation(false);
    }
    // Bluetooth is checked whatever the location status, but needs a location neighbour to ask.
    if (location && !location->bluetoothAvaible()) messageNeedPermisionBluetoothOrLocation(true);
}

void MainMapVController::messageNeedPermisionBluetoothOrLocation(bool isBlue) {
    const auto title = platform::localized(isBlue ? "No Bluetooth permission"
                                                  : platform::textKey("Location services are unavailable"));
    const auto message = platform::localized(
        isBlue ? "This application requires your permission to turn on Bluetooth, as it's necessary to determine "
                 "your location inside the airport."
               : platform::textKey("This app doesn't have permission to access your location. As a result, most of its "
                                   "functionalities are not available. You can change this in settings."));
    auto alert = std::make_shared<platform::ui::AlertController>(title, message, platform::ui::AlertStyle::alert);
    // The action may run after the controller is gone, so it holds a weak reference: the system
    // settings open in either case, while the screen is popped just when it still exists and sits
    // in a navigation controller.
    const platform::ui::WeakRef<ViewController> self(this);
    alert->addAction(std::make_shared<platform::ui::AlertAction>(
        platform::localized("Go to settings"), platform::ui::AlertActionStyle::defaultStyle,
        [self](platform::ui::AlertAction&) {
            platform::Application::shared().open(platform::kApplicationOpenSettingsURLString);
            if (auto* controller = self.get()) {
                if (auto* navigation = controller->navigationController()) navigation->popViewController(true);
            }
        }));
    alert->addAction(std::make_shared<platform::ui::AlertAction>(platform::localized("Cancel"),
                                                                 platform::ui::AlertActionStyle::cancel));
    present(alert, false);
}

// Without an open airport a tap does nothing. The borrower is told after the selector has been
// presented, and not at all when no screens are connected.
void MainMapVController::showTerminalAndFloorSelector() {
    if (!currentAirport()) return;
    if (neighbours_.screens) {
        neighbours_.screens->presentTerminalAndFloorSelector(*this);
        if (const auto borrower = borrower_.lock()) borrower->terminalFloorSelectorPresented();
    } else {
        Console::write("No terminal and floor selector to present: no screens are connected to the map");
    }
}

// Here the borrower is told before the settings are presented, in explore mode alone, and even
// when no screens are connected.
void MainMapVController::seeSettings() {
    if (mode_ == MapMode::explore) {
        if (const auto borrower = borrower_.lock()) borrower->settingsWillPresent();
    }
    if (neighbours_.screens) {
        neighbours_.screens->presentSettings(*this);
    } else {
        Console::write("No settings screen to present: no screens are connected to the map");
    }
}

void MainMapVController::copyrightButtonPressed() { copyrightButton->switchMode(); }

void MainMapVController::traitCollectionDidChange(const platform::ui::TraitCollection&) {
    configureForTraitCollection();
}

// Fits the button card to the text size and the blue dot's horizontal offset to the orientation. A
// compact height keeps the card at 40, as there is little vertical room. Otherwise the width
// scales with the text but has a floor: at ordinary sizes a factor of 1 gives 35, raised to 40,
// and 1.2 gives 42; at accessibility sizes the base is 26 and the floor 50, so a factor of 2 gives
// 52.
void MainMapVController::configureForTraitCollection() {
    const auto traits = traitCollection();
    const auto& screen = platform::ui::Screen::main();
    const auto metrics = platform::ui::FontMetrics::defaultMetrics();
    double width = 40;
    double xFocus = 0;
    if (traits.verticalSizeClass == platform::ui::SizeClass::compact) {
        // In pixels: a screen 800 points wide at scale 3 gives 480. In the other cases the offset
        // returns to 0.
        xFocus = 0.2 * screen.bounds().size.width * screen.scale();
    } else if (platform::ui::isAccessibilityCategory(traits.preferredContentSizeCategory)) {
        width = std::max(50.0, metrics.scaledValue(26, traits));
    } else {
        width = std::max(40.0, metrics.scaledValue(35, traits));
    }
    if (twoButtonsWidthConstraint) twoButtonsWidthConstraint->setConstant(width);
    // The offset reaches a dot that already exists; one made later doesn't get it from this call.
    if (drawBlueDot_) drawBlueDot_->xFocus = xFocus;
}

std::shared_ptr<platform::NTMarkerStyle> MainMapVController::placeSelectionStyle(const PointToVisit& place,
                                                                                 int priority) const {
    // A place that isn't a `PointInMap` has no selection style, so callers must be ready for null.
    const auto* inMap = dynamic_cast<const PointInMap*>(&place);
    return inMap ? inMap->poiSelectionStyle(priority) : nullptr;
}

std::shared_ptr<platform::NTLayer> MainMapVController::drawBlueDotLayer() {
    // The dot may be null, and then there is no layer to return.
    auto* dot = drawBlueDot();
    return dot ? dot->vectorLayer : nullptr;
}

std::shared_ptr<platform::NTMarker> MainMapVController::headingMarker() const {
    // Reads the member directly instead of calling `drawBlueDot()`, so the answer is null while no
    // dot is held.
    return drawBlueDot_ ? drawBlueDot_->courseMarket : nullptr;
}

}  // namespace palvexa
