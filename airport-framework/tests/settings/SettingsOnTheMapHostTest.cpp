// The settings screens reached from the shared map as a user would, through the process's module on
// the sample airport, over the loopback read API and on virtual time, with the process's own cards
// around the map screen: the first-launch invitation, the options page, the settings list, the
// parking spot picked on the real map, shown alone in the box with its date, routed to, drawn as its
// marker and deleted from the settings list and from the box, and the shared position from a tap on
// the user's position back through a link. Pictures of the whole window go to pictures/settings/.
// One case per scene, each in a process of its own (the module, the data manager and the shared map
// live for the process), reaching its start through the fixture.
#include <unistd.h>

#include <cstdlib>

#include <gtest/gtest.h>

#include "Common/SharedLinkSettings.h"
#include "KitGeofence.h"
#include "Model/DataManager.h"
#include "Model/Other Models/CustomLocation.h"
#include "Module/DefaultNeighbours.h"
#include "Module/IndoorModule.h"
#include "ModuleHostFixture.h"
#include "Position/MultisourceLocation.h"
#include "SampleAirport.h"
#include "ProcessScreens.h"
#include "ViewControllers/Map/SharedMapController.h"
#include "ViewControllers/Boxes/MultiPoiBoxVController.h"
#include "ViewControllers/Boxes/ShareLocationVController.h"
#include "ViewControllers/Boxes/Views/PoiInfoCell.h"
#include "ViewControllers/PreRoute/PreRouteViewController.h"
#include "ViewControllers/ProcessMapScreenNeighbours.h"
#include "ViewControllers/Config-PMR/ConfigViewController.h"
#include "ViewControllers/Config-PMR/PMRFirstLaunchVController.h"
#include "ViewControllers/CustomAlertViewController/CustomAlertViewController.h"
#include "ViewControllers/IndoorMapViewController.h"
#include "ViewControllers/Map/MainMapVController.h"
#include "ViewControllers/Settings/CarparkForm.h"
#include "ViewControllers/Settings/FeedbackSendFormViewController.h"
#include "ViewControllers/Settings/LocationFormViewController.h"
#include "ViewControllers/Settings/SelectInMapViewController.h"
#include "ViewControllers/Settings/SettingsViewController.h"
#include "ViewControllers/Settings/SharedMapSettings.h"
#include "ViewControllers/Route/RouteSurvey.h"
#include "ViewControllers/Survey/SurveyViewController.h"
#include "RecordingAnalytics.h"
#include "ShownControls.h"
#include "platform/ui/testing/PictureProbes.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/LocalizedFormats.h"
#include "platform/foundation/ManualExecutor.h"
#include "platform/foundation/Reachability.h"
#include "platform/foundation/UserActivity.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/map/MapRenderer.h"
#include "platform/testing/PicturesFolder.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ViewRenderer.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/ShownViews.h"
#include "platform/ui/testing/SimulatedUser.h"

namespace palvexa {
namespace {

using namespace platform::ui;

// The framework's bundle is the build tree's test images, chosen before any test reads it.
const bool kResourcesChosen = [] {
    return ::setenv("PALVEXA_FRAMEWORK_RESOURCES", PALVEXA_TEST_FRAMEWORK_RESOURCES, 1) == 0;
}();

constexpr std::int64_t kTerminal1 = 1, kT1Arrivals = 101, kCarPark = 3, kCarParkLevel = 301;
constexpr const char* kShareHost = "share.example.test";

using testing::kitGeofenceOf;

// The card the map screen's cards are made on, of that kind, if any.
template <typename Card>
Card* childOf(ViewController& screen) {
    for (const auto& child : screen.children()) {
        if (auto* card = dynamic_cast<Card*>(child.get())) return card;
    }
    return nullptr;
}

class SettingsOnTheMap : public testing::ModuleHostFixture {
protected:
    std::shared_ptr<ProcessMapScreenNeighbours> screens = std::make_shared<ProcessMapScreenNeighbours>();
    std::shared_ptr<Window> window;
    std::shared_ptr<NavigationController> navigation;
    std::shared_ptr<IndoorMapViewController> screen;
    MainMapVController* map = nullptr;

    void SetUp() override {
        ModuleHostFixture::SetUp();
        if (IsSkipped()) return;
        SharedLinkSettings links;
        links.allowedHosts = {kShareHost};
        SharedLinkSettings::use(links);
        onMain([&] {
            navigation = std::make_shared<NavigationController>(std::make_shared<ViewController>());
            window = std::make_shared<Window>();
            window->setRootViewController(navigation);
            window->makeKeyAndVisible();
        });
    }
    void TearDown() override {
        if (IsSkipped()) return ModuleHostFixture::TearDown();
        onMain([&] {
            if (navigation) navigation->popToRootViewController(false);
            screen.reset();
            window.reset();
            navigation.reset();
            processSharedMap()->drop();
        });
        ModuleHostFixture::TearDown();
        SharedLinkSettings::use(SharedLinkSettings());
    }

    // Virtual time passes, then the window is laid out as the next screen refresh would.
    void settle(double seconds = 1) {
        executor->advanceBy(seconds);
        onMain([&] {
            if (window) window->layoutIfNeeded();
        });
    }

    void picture(const std::string& name) {
        onMain([&] {
            window->layoutIfNeeded();
            checkedPicture(*window, platform::testing::picturesFolder("settings") / (name + ".png"));
        });
    }
    ViewController* presented() { return navigation->presentedViewController(); }
    ViewController* top() { return navigation->viewControllers().back().get(); }
    void tap(View& view) {
        onMain([&] { EXPECT_TRUE(SimulatedUser::tap(view)); });
        settle();
    }
    // A tap on what shows the text, or on the control of that accessibility label.
    void tapText(const std::string& text) {
        onMain([&] { EXPECT_TRUE(ShownViews::tapText(*window, text)); });
        settle();
    }
    void tapLabel(const std::string& label) {
        onMain([&] { EXPECT_TRUE(ShownViews::tapAccessibilityLabel(*window, label)); });
        settle();
    }
    bool shows(const std::string& text) {
        bool shown = false;
        onMain([&] { shown = testing::shows(*window, text); });
        return shown;
    }
    template <typename T>
    T* shownWithText(const std::string& text) {
        T* found = nullptr;
        onMain([&] { found = ShownViews::withText<T>(*window, text); });
        return found;
    }

    // The map moved by the user: its centre on a place, then the kit's move event (the headless map
    // kit takes no drag: the camera is set and its event sent as the kit would).
    void centreMapOn(MainMapVController& map, double lon, double lat) {
        onMain([&] {
            const auto view = map.mapView();
            view->setFocusPos(view->getOptions()->getBaseProjection()->fromWgs84({lon, lat}), 0);
            map.mapChanged();
        });
        settle();
    }
    // The middle of a building's outline, in longitude and latitude.
    static platform::NTMapPos middleOf(std::int64_t building) {
        return DataManager::shared().airportBuilGeoForID().at(building)->getBounds().getCenter();
    }

    // Whether the marker layer draws a marker of that id (the data source, not only `poiDict`).
    static bool layerHolds(MainMapVController& map, std::int64_t idPoi) {
        const auto found = map.poiDict.find(idPoi);
        if (found == map.poiDict.end() || !map.poiSource) return false;
        for (const auto& element : map.poiSource->getAll()) {
            if (element == found->second) return true;
        }
        return false;
    }
    // The map rendered into pictures/settings/<name>.png, and its pixels around a place.
    static std::vector<std::uint32_t> renderedAround(MainMapVController& map, const platform::NTMapPos& wgs84,
                                                     const std::string& name) {
        const auto bitmap = platform::MapRenderer::render(*map.mapView());
        platform::MapRenderer::writePNG(*bitmap,
                                        (platform::testing::picturesFolder("settings") / (name + ".png")).string());
        const auto screen =
            map.mapView()->mapToScreen(map.mapView()->getOptions()->getBaseProjection()->fromWgs84(wgs84));
        std::vector<std::uint32_t> pixels;
        const int radius = static_cast<int>(20 * Screen::main().scale());
        for (int dy = -radius; dy <= radius; dy += 2) {
            for (int dx = -radius; dx <= radius; dx += 2) {
                pixels.push_back(
                    bitmap->image()->pixel(static_cast<int>(screen.getX()) + dx, static_cast<int>(screen.getY()) + dy));
            }
        }
        return pixels;
    }

    // The module started and the map screen of "TEST" pushed and drawn.
    void openTheMap() {
        auto& defaults = platform::UserDefaults::standard();
        onMain([&] { IndoorModule::shared().start(false); });
        waitFor([&] {
            return defaults.boolValue(IndoorModule::catalogueReadyKey) && !DataManager::shared().updatingCatalog();
        });
        onMain([&] {
            screen = IndoorMapViewController::make(processMapScreenNeighbours(screens));
            screen->loadAirport("TEST");
            navigation->pushViewController(screen, false);
        });
        waitFor([&] { return screen->mapLoaded; });
        settle();
        ASSERT_TRUE(screen->mapController());
        map = screen->mapController().get();
    }
    // The map drawn with the first-launch invitation already seen.
    void openTheMapInvited() {
        platform::UserDefaults::standard().setBool(PMRFirstLaunchVController::kFirstLaunchKey, true);
        ASSERT_NO_FATAL_FAILURE(openTheMap());
        ASSERT_EQ(presented(), nullptr);
    }
    // The settings list from the map's settings button, laid out.
    SettingsViewController* openSettings() {
        tapLabel("settings");
        auto* settings = dynamic_cast<SettingsViewController*>(presented());
        if (settings) onMain([&] { settings->view()->layoutIfNeeded(); });
        return settings;
    }
    // The parking row of the settings list pushes the parking form.
    LocationFormViewController* openParkingForm() {
        auto* settings = openSettings();
        if (!settings) return nullptr;
        tapText("Save your parking spot");
        auto* form = dynamic_cast<LocationFormViewController*>(top());
        if (form) onMain([&] { form->view()->layoutIfNeeded(); });
        return form;
    }
    // The form's place picked on the map in the car park's middle, its "Ok" tapped.
    void pickTheCarPark(LocationFormViewController& form) {
        tapText("Select a location");
        auto* picker = dynamic_cast<SelectInMapViewController*>(top());
        ASSERT_NE(picker, nullptr);
        onMain([&] { map->selectTerminal(kCarPark, kCarParkLevel); });
        settle();
        const auto carPark = middleOf(kCarPark);
        centreMapOn(*map, carPark.getX(), carPark.getY());
        ASSERT_TRUE(picker->position());
        onMain([&] { EXPECT_TRUE(ShownViews::tapText(*window, "Ok")); });
        settle();
        ASSERT_EQ(top(), &form);
    }
    struct SavedSpot {
        Form::SavedLocationForm copy;
        platform::NTMapPos at;
        std::vector<std::uint32_t> before;  // the map's pixels around it before its marker
    };
    // The spot saved through the parking form with its texts and confirmed; the confirmation's
    // button opens it on the map, with the map's pixels around it drawn before.
    std::optional<SavedSpot> saveTheSpot(const std::string& pictures = "") {
        auto* form = openParkingForm();
        EXPECT_NE(form, nullptr);
        if (!form) return std::nullopt;
        pickTheCarPark(*form);
        if (::testing::Test::HasFatalFailure()) return std::nullopt;
        auto* spot = shownWithText<TextField>("Module and number");
        auto* notes = shownWithText<TextView>("Write a note");
        EXPECT_TRUE(spot && notes) << "the form's entries by their placeholders";
        if (!spot || !notes) return std::nullopt;
        onMain([&] {
            EXPECT_TRUE(SimulatedUser::type(*spot, "P1 -1 / 27"));
            EXPECT_TRUE(SimulatedUser::type(*notes, "Near the lifts"));
        });
        if (!pictures.empty()) picture(pictures + "-05-parking-form");
        tapText("Save my parking spot");
        EXPECT_NE(dynamic_cast<FeedbackSendFormViewController*>(top()), nullptr);
        EXPECT_TRUE(shows("Your parking spot has been saved successfully"));
        if (!pictures.empty()) picture(pictures + "-06-parking-saved");
        const auto copy = Form::SavedLocationForm::stored(CarparkForm::kSavedKey);
        EXPECT_TRUE(copy && copy->position);
        if (!copy || !copy->position) return std::nullopt;
        const platform::NTMapPos spotAt(copy->position->lon, copy->position->lat);
        onMain([&] {
            map->selectTerminal(kCarPark, kCarParkLevel);
            // The camera where the opened spot will put it, so the pixels compare at one camera.
            map->mapView()->setFocusPos(map->mapView()->getOptions()->getBaseProjection()->fromWgs84(spotAt), 0);
        });
        settle();
        auto before = renderedAround(*map, spotAt, "on-map-07a-map-before-marker");
        tapText("See my vehicle on the map");
        return SavedSpot{*copy, spotAt, std::move(before)};
    }
    // The spot alone in the map screen's box.
    bool spotInBox() {
        auto* card = childOf<MultiPoiBoxVController>(*screen);
        return card && card->currentPois().size() == 1 &&
               card->currentPois().front()->idPoi() == CustomLocation::kParkingId;
    }
    // The settings list's parking row opens the stored spot on the map.
    void openTheSpotFromTheSettings() {
        if (childOf<MultiPoiBoxVController>(*screen)) tapLabel("close");
        ASSERT_NE(openSettings(), nullptr);
        tapText("See parking spot");
        ASSERT_TRUE(spotInBox());
    }
    // A kit fix inside a geofence of the sample airport: the user's indoor position.
    std::optional<InLocation> standInside() {
        const auto sample = writeSampleAirport((folder.path() / "sample").string(), SampleAirportOptions::standard());
        const auto at = kitGeofenceOf(sample, "14:40:00");  // the executor's clock
        auto& service = *processLocationService();
        const auto fix = [&] {
            auto point =
                std::make_shared<OBNPoint>(OBNCoordinate2D{at.lat, at.lon}, sample.kitBuildingId, at.kitFloor, nullptr);
            onMain([&] { service.kitDidUpdateLocation(OBNLocation(0, point, 0, 0, 1, 3.0f, "kit")); });
        };
        fix();  // asks for the geofence session
        waitFor([&] { return service.geofenceManager().has_value(); });
        fix();
        settle();
        return service.userPosition();
    }
    // The share card offered by a tap on the user's indoor position, in the middle of the visible map.
    ShareLocationVController* tapTheUsersPosition(const InLocation& position) {
        onMain([&] {
            map->selectTerminal(*position.buildingID, *position.floorLevel);
            // The first position this map shows: the map follows the user and draws the dot.
            map->configureIndicatorWithLocation(position, true);
        });
        settle();
        EXPECT_NE(map->drawBlueDot(), nullptr);
        if (!map->drawBlueDot()) return nullptr;
        // The finger lands in the middle of the visible map: the map is moved to put the dot there.
        onMain([&] {
            const auto view = map->mapView();
            const double scale = Screen::main().scale();
            auto& overlay = *map->visibleDummyView;
            const auto middle = overlay.convert(overlay.bounds().center(), view.get());
            const auto dot = view->mapToScreen(map->drawBlueDot()->positionMarker->getPos());
            const auto focus = view->mapToScreen(view->getFocusPos());
            view->setFocusPos(view->screenToMap({focus.getX() + dot.getX() - middle.x * scale,
                                                 focus.getY() + dot.getY() - middle.y * scale}),
                              0);
        });
        tap(*map->visibleDummyView);
        return childOf<ShareLocationVController>(*screen);
    }
};

// The map's first appearance presents the invitation once; its button opens the options page.
TEST_F(SettingsOnTheMap, TheMapsFirstAppearanceInvitesOnceAndTheInvitationsButtonOpensTheOptions) {
    auto& defaults = platform::UserDefaults::standard();
    ASSERT_FALSE(defaults.boolValue(PMRFirstLaunchVController::kFirstLaunchKey));
    ASSERT_NO_FATAL_FAILURE(openTheMap());
    auto* invitation = dynamic_cast<PMRFirstLaunchVController*>(presented());
    ASSERT_NE(invitation, nullptr);
    EXPECT_TRUE(defaults.boolValue(PMRFirstLaunchVController::kFirstLaunchKey));
    EXPECT_EQ(invitation->state().kind, PMRFirstLaunchVController::State::Kind::pmr);
    picture("on-map-01-first-launch-invitation");
    tapText("Configure PRM");
    ASSERT_NE(dynamic_cast<ConfigViewController*>(presented()), nullptr)
        << "the invitation's button opens the options over the map";
    picture("on-map-02-options-from-invitation");
    tapLabel("back");
    EXPECT_EQ(presented(), nullptr);
    onMain([&] {
        navigation->pushViewController(std::make_shared<ViewController>(), false);
        navigation->popViewController(false);
    });
    settle();
    EXPECT_EQ(presented(), nullptr) << "only once";
}

// The map's settings button opens the list; its parking row pushes the parking form.
TEST_F(SettingsOnTheMap, TheSettingsButtonOpensTheListWhoseParkingRowPushesTheForm) {
    ASSERT_NO_FATAL_FAILURE(openTheMapInvited());
    tapLabel("settings");
    auto* settings = dynamic_cast<SettingsViewController*>(presented());
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->list().size(), 4u);
    picture("on-map-03-settings-list");
    onMain([&] { settings->view()->layoutIfNeeded(); });
    tapText("Save your parking spot");
    EXPECT_EQ(presented(), nullptr);
    EXPECT_NE(dynamic_cast<LocationFormViewController*>(top()), nullptr);
}

// The picker borrows the shared map: a terminal is refused, the car park taken, the centre outside
// the car park clears the candidate; a tapped marker of the car park is taken as the place.
TEST_F(SettingsOnTheMap, ThePickerOnTheSharedMapRefusesATerminalAndTakesTheCarParkOrItsMarker) {
    ASSERT_NO_FATAL_FAILURE(openTheMapInvited());
    auto* form = openParkingForm();
    ASSERT_NE(form, nullptr);
    tapText("Select a location");
    auto* picker = dynamic_cast<SelectInMapViewController*>(top());
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(map->parent(), picker) << "the map screen gave the map to the picker";
    EXPECT_EQ(screen->mapController(), nullptr);
    EXPECT_FALSE(map->infoButton->isEnabled());
    onMain([&] { map->selectTerminal(kTerminal1, kT1Arrivals); });
    settle();
    const auto terminal = middleOf(kTerminal1);
    centreMapOn(*map, terminal.getX(), terminal.getY());
    EXPECT_EQ(picker->position(), std::nullopt) << "a terminal is no car park";
    auto* select = dynamic_cast<PreRouteButton*>(testing::controlShowing(*window, "Ok"));
    ASSERT_NE(select, nullptr);
    EXPECT_FALSE(select->isEnabled());
    onMain([&] { map->selectTerminal(kCarPark, kCarParkLevel); });
    settle();
    const auto carPark = middleOf(kCarPark);
    centreMapOn(*map, carPark.getX(), carPark.getY());
    ASSERT_TRUE(picker->position());
    EXPECT_EQ(picker->position()->buildingId, kCarPark);
    EXPECT_EQ(picker->position()->levelId, kCarParkLevel);
    EXPECT_TRUE(select->isEnabled());
    picture("on-map-04-picker-in-car-park");
    const auto below = DataManager::shared().airportBuilGeoForID().at(kCarPark)->getBounds().getMin();
    centreMapOn(*map, carPark.getX(), below.getY() - 0.001);
    EXPECT_EQ(picker->position(), std::nullopt) << "the centre left the car park";
    EXPECT_FALSE(select->isEnabled());
    centreMapOn(*map, carPark.getX(), carPark.getY());
    ASSERT_TRUE(picker->position());
    // A tapped marker of the car park is taken as the place, and the camera goes to it.
    ASSERT_FALSE(map->poiDict.empty()) << "the car park's markers";
    const auto tappedMarker = map->poiDict.begin()->second;
    onMain([&, marker = tappedMarker] { map->mapView()->click(map->mapView()->mapToScreen(marker->getPos())); });
    settle();
    ASSERT_TRUE(picker->position() && picker->position()->idPoi);
    ASSERT_TRUE(map->poiDict.count(*picker->position()->idPoi)) << "one of the car park's markers";
    EXPECT_EQ(picker->position()->buildingId, kCarPark);
    const auto markerAt = map->poiDict.at(*picker->position()->idPoi)->getBounds().getCenter();
    const auto focus = map->mapView()->getFocusPos();
    EXPECT_NEAR(focus.getX(), markerAt.getX(), 1) << "within a metre, the map's pixel";
    EXPECT_NEAR(focus.getY(), markerAt.getY(), 1);
    // "Ok" is the route screens' bordered button with its check icon.
    View* ok = nullptr;
    onMain([&] { ok = ShownViews::withText(*window, "Ok"); });
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->superview(), select);
    EXPECT_TRUE(select->hasBorder());
    EXPECT_NE(select->icon().image(), nullptr);
    tap(*ok);
    ASSERT_EQ(top(), form);
    EXPECT_TRUE(map->infoButton->isEnabled());
}

// Saved with its texts and confirmed; the confirmation opens the spot on the map, alone in the box
// with the day it was saved and the notes, and drawn as the -2 marker.
TEST_F(SettingsOnTheMap, TheSavedSpotOpensAloneInTheBoxWithItsDateAndIsDrawnAsItsMarker) {
    ASSERT_NO_FATAL_FAILURE(openTheMapInvited());
    const auto saved = saveTheSpot("on-map");
    ASSERT_TRUE(saved);
    const auto& copy = saved->copy;
    EXPECT_EQ(copy.icao, "TEST");
    EXPECT_EQ(copy.position->buildingId, kCarPark);
    ASSERT_EQ(top(), screen.get());
    ASSERT_EQ(screen->mapController().get(), map) << "the map screen took the map back";
    EXPECT_TRUE(spotInBox()) << "the spot alone in the box";
    EXPECT_TRUE(layerHolds(*map, CustomLocation::kParkingId));
    const auto spotCard = [&] {
        auto* card = childOf<MultiPoiBoxVController>(*screen);
        return card ? dynamic_cast<PoiInfoCell*>(card->poisCollectionView->cellForItem({0, 0})) : nullptr;
    };
    ASSERT_NE(spotCard(), nullptr);
    EXPECT_EQ(spotCard()->titleLabel().text(), "My vehicle");
    EXPECT_EQ(spotCard()->catSubLabel().text(),
              "P1 -1 / 27 \u2022 " + platform::mediumDateText(copy.position->timeStamp));
    EXPECT_EQ(spotCard()->timetableLabel().text(), "Near the lifts");
    picture("on-map-07-parking-spot-in-box");
    EXPECT_NE(renderedAround(*map, saved->at, "on-map-07b-map-with-marker"), saved->before) << "the marker is drawn";
}

// The box's route button previews the way to the spot.
TEST_F(SettingsOnTheMap, TheBoxsRouteButtonPreviewsTheWayToTheSpot) {
    ASSERT_NO_FATAL_FAILURE(openTheMapInvited());
    ASSERT_TRUE(saveTheSpot());
    auto* box = childOf<MultiPoiBoxVController>(*screen);
    ASSERT_NE(box, nullptr);
    tap(*box->routeButton);
    auto* preview = dynamic_cast<PreRouteViewController*>(top());
    ASSERT_NE(preview, nullptr) << "the route preview";
    ASSERT_FALSE(preview->listOfpois.empty());
    EXPECT_EQ(preview->listOfpois.back()->idPoi(), CustomLocation::kParkingId);
    picture("on-map-08-route-to-parking-spot");
    onMain([&] { navigation->popViewController(false); });
    settle();
    EXPECT_EQ(top(), screen.get());
}

// The settings list names the spot and opens it on the map.
TEST_F(SettingsOnTheMap, TheSettingsListNamesTheSpotAndOpensItOnTheMap) {
    ASSERT_NO_FATAL_FAILURE(openTheMapInvited());
    ASSERT_TRUE(saveTheSpot());
    if (childOf<MultiPoiBoxVController>(*screen)) tapLabel("close");
    ASSERT_NE(openSettings(), nullptr);
    EXPECT_TRUE(shows("P1 -1 / 27")) << "the parking row's status";
    picture("on-map-09-settings-with-spot");
    tapText("See parking spot");
    EXPECT_EQ(presented(), nullptr);
    EXPECT_TRUE(spotInBox()) << "opened from the settings list";
    EXPECT_TRUE(layerHolds(*map, CustomLocation::kParkingId));
}

// Deleted from the settings list (a spot the list names in another airport): the stored copy, the
// marker in the table and in the layer, and its pixels go.
TEST_F(SettingsOnTheMap, DeletedFromTheSettingsListTheSpotItsMarkerAndItsPixelsGo) {
    ASSERT_NO_FATAL_FAILURE(openTheMapInvited());
    const auto saved = saveTheSpot();
    ASSERT_TRUE(saved);
    ASSERT_NO_FATAL_FAILURE(openTheSpotFromTheSettings());
    auto& defaults = platform::UserDefaults::standard();
    auto elsewhere = saved->copy;
    elsewhere.icao = "QXYZ";
    elsewhere.airportName = "Otro aeropuerto";
    defaults.setData(CarparkForm::kSavedKey, *elsewhere.encode());
    auto* settings = openSettings();
    ASSERT_NE(settings, nullptr);
    tapText("See parking spot");
    auto* alert = dynamic_cast<CustomAlertViewController*>(settings->presentedViewController());
    ASSERT_NE(alert, nullptr) << "the product's own alert";
    EXPECT_EQ(alert->titleText().text(), "Your vehicle is in Otro aeropuerto");
    onMain([&] { EXPECT_TRUE(ShownViews::tapText(*window, "Delete parking spot")); });
    settle();
    ASSERT_TRUE(settings->deleteStatus());
    picture("on-map-10-settings-delete-row");
    onMain([&] { settings->view()->layoutIfNeeded(); });
    tapText("Delete saved parking spot");
    EXPECT_EQ(presented(), nullptr);
    EXPECT_FALSE(defaults.data(CarparkForm::kSavedKey));
    EXPECT_EQ(map->poiDict.count(CustomLocation::kParkingId), 0u);
    EXPECT_FALSE(layerHolds(*map, CustomLocation::kParkingId));
    picture("on-map-11-parking-deleted");
    EXPECT_EQ(renderedAround(*map, saved->at, "on-map-11b-map-marker-deleted"), saved->before)
        << "nothing of the marker is drawn";
    if (auto* shown = childOf<MultiPoiBoxVController>(*screen)) {
        EXPECT_FALSE(SimulatedUser::isReachable(*shown->closeButton)) << "the settings button closed the box";
    }
}

// Opened from the list, then deleted from the box once the user confirms: the stored copy, the
// marker in the table and in the layer, and its pixels go, and the box closes.
TEST_F(SettingsOnTheMap, DeletedFromTheBoxOnceConfirmedTheSpotGoesAndTheBoxCloses) {
    ASSERT_NO_FATAL_FAILURE(openTheMapInvited());
    const auto saved = saveTheSpot();
    ASSERT_TRUE(saved);
    ASSERT_NO_FATAL_FAILURE(openTheSpotFromTheSettings());
    ASSERT_TRUE(layerHolds(*map, CustomLocation::kParkingId));
    auto* box = childOf<MultiPoiBoxVController>(*screen);
    EXPECT_EQ(box->moreButton->currentTitle(), std::nullopt);
    EXPECT_NE(box->moreButton->currentImage(), nullptr) << "the bin";
    settle();  // the box slides in
    tapLabel("Delete parking spot");
    auto* question = dynamic_cast<CustomAlertViewController*>(presented());
    ASSERT_NE(question, nullptr) << "the product's own alert";
    EXPECT_EQ(question->titleText().text(), "Delete parking spot");
    picture("on-map-11c-box-delete-question");
    onMain([&] { EXPECT_TRUE(ShownViews::tapText(*window, "Delete")); });
    settle();
    EXPECT_EQ(presented(), nullptr);
    EXPECT_FALSE(platform::UserDefaults::standard().data(CarparkForm::kSavedKey));
    EXPECT_EQ(map->poiDict.count(CustomLocation::kParkingId), 0u);
    EXPECT_FALSE(layerHolds(*map, CustomLocation::kParkingId));
    EXPECT_EQ(map->poiSelected, nullptr);
    onMain([&] {
        const auto card = box->contentView->convert(box->contentView->bounds(), nullptr);
        EXPECT_GE(card.minY(), window->bounds().maxY()) << "the box closed, below the screen";
    });
    picture("on-map-11d-box-parking-deleted");
    EXPECT_EQ(renderedAround(*map, saved->at, "on-map-11e-map-marker-deleted-from-box"), saved->before)
        << "nothing of the marker is drawn";
}

// A tap on the user's indoor position offers "Share position": one link to the share sheet, and the
// box closes on a phone.
TEST_F(SettingsOnTheMap, ATapOnTheUsersPositionOffersOneLinkToTheShareSheet) {
    ASSERT_NO_FATAL_FAILURE(openTheMapInvited());
    const auto position = standInside();
    ASSERT_TRUE(position && position->isIndoor);
    auto* shareCard = tapTheUsersPosition(*position);
    ASSERT_NE(shareCard, nullptr) << "the map screen offers the share card";
    EXPECT_TRUE(shows("Share position")) << "the bottom card slid in";
    picture("on-map-12-share-card");
    tapText("Share position");
    auto* sheet = dynamic_cast<ActivityViewController*>(presented());
    ASSERT_NE(sheet, nullptr);
    ASSERT_EQ(sheet->activityItems().size(), 1u);
    EXPECT_EQ(childOf<ShareLocationVController>(*screen), nullptr) << "closed on a phone once the sheet is up";
    picture("on-map-13-share-sheet");
    const std::string link = sheet->activityItems().front();
    EXPECT_EQ(link.rfind(std::string("https://") + kShareHost + "/", 0), 0u) << link;
    onMain([&] { sheet->finish("copy", true); });  // the platform's share sheet shows no views to tap
    settle();
}

// The shared link handed back to the module opens the map with the shared position in the card.
TEST_F(SettingsOnTheMap, TheSharedLinkHandedToTheModuleOpensAMapWithThePositionInTheCard) {
    ASSERT_NO_FATAL_FAILURE(openTheMapInvited());
    const auto position = standInside();
    ASSERT_TRUE(position && position->isIndoor);
    auto* shareCard = tapTheUsersPosition(*position);
    ASSERT_NE(shareCard, nullptr);
    tapText("Share position");
    auto* sheet = dynamic_cast<ActivityViewController*>(presented());
    ASSERT_TRUE(sheet && sheet->activityItems().size() == 1);
    const std::string link = sheet->activityItems().front();
    onMain([&] { sheet->finish("copy", true); });  // the platform's share sheet shows no views to tap
    settle();

    platform::UserActivity activity{platform::kUserActivityTypeBrowsingWeb, link};
    onMain([&] { EXPECT_TRUE(IndoorModule::shared().manageUserActivity(activity, navigation, {}, nullptr)); });
    IndoorMapViewController* opened = nullptr;
    waitFor([&] {
        opened = dynamic_cast<IndoorMapViewController*>(top());
        auto* card = opened ? childOf<MultiPoiBoxVController>(*opened) : nullptr;
        return card && !card->currentPois().empty();
    });
    ASSERT_NE(opened, screen.get()) << "a map screen of its own";
    const auto& shared = *childOf<MultiPoiBoxVController>(*opened)->currentPois().front();
    EXPECT_EQ(shared.idPoi(), CustomLocation::kSharedLocationId);
    EXPECT_EQ(std::tuple(shared.lon(), shared.lat(), shared.building(), shared.level()),
              std::tuple(position->lon, position->lat, *position->buildingID, *position->floorLevel));
    picture("on-map-14-shared-position-opened");
}

// The rating survey the navigation screen offers by default names what the shared map shows.
TEST_F(SettingsOnTheMap, TheDefaultRatingSurveyNamesTheAirportBuildingAndLevelTheMapShows) {
    ASSERT_NO_FATAL_FAILURE(openTheMapInvited());
    const auto analytics = std::make_shared<testing::RecordingAnalytics>();
    _IndoorAnalytics::registerSink(analytics);
    onMain([&] { map->selectTerminal(kTerminal1, kT1Arrivals); });
    settle();
    onMain([&] {
        auto survey = RouteSurvey::standard(processSharedMap()->existing())->makeSurvey({});
        survey->setModalPresentationStyle(ModalPresentationStyle::fullScreen);
        navigation->present(survey, true);
    });
    settle();
    ASSERT_NE(dynamic_cast<SurveyViewController*>(presented()), nullptr);
    std::vector<testing::AnalyticsEvent> shown;
    for (const auto& event : analytics->named("view")) {
        if (event.parameters.at("screenName") == platform::Value(SurveyViewController::kScreenName))
            shown.push_back(event);
    }
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].parameters.at("screenName"), platform::Value(SurveyViewController::kScreenName));
    EXPECT_EQ(shown[0].parameters.at("icao"), platform::Value("TEST"));
    EXPECT_EQ(shown[0].parameters.at("building_id"), platform::Value(std::to_string(kTerminal1)));
    EXPECT_EQ(shown[0].parameters.at("level_id"), platform::Value(std::to_string(kT1Arrivals)));
    onMain([&] { EXPECT_TRUE(ShownViews::tapText(*window, "Skip")); });
    settle();
    const auto skipped = analytics->named(SurveyViewController::kSkipEvent);
    ASSERT_EQ(skipped.size(), 1u);
    EXPECT_EQ(skipped[0].parameters.at("icao"), platform::Value("TEST"));
    _IndoorAnalytics::registerSink(nullptr);
}

}  // namespace
}  // namespace palvexa
