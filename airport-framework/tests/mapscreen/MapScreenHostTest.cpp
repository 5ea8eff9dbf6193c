// A host program drives the map screen as a host app would: a window with a navigation controller,
// the process's module started over the loopback read API serving the sample airports, on virtual
// time. The screens other parts of the product build are stand-ins that record what the map screen
// hands them. One case per scene, each in a process of its own, reaching its start through the
// fixture; a picture of the whole window is written at each step into pictures/map-screen/.
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "Common/CartoHexColor.h"
#include "Common/Console.h"
#include "Common/ReadApiSettings.h"
#include "FixtureServer.h"
#include "KitGeofence.h"
#include "Model/DataManager.h"
#include "Model/Geofence/Geofence.h"
#include "Model/_Airport.h"
#include "Model/_Building.h"
#include "Model/_Coordinate.h"
#include "Model/_Level.h"
#include "Model/_Plc.h"
#include "Model/_Poi.h"
#include "Module/DefaultNeighbours.h"
#include "Module/IndoorModule.h"
#include "NetworkRest/OBNServices.h"
#include "Position/MultisourceLocation.h"
#include "ReadApiFixtureServer.h"
#include "SampleAirport.h"
#include "MapScreenHostFixture.h"
#include "ViewControllers/CustomAlertViewController/CustomAlertAction.h"
#include "ViewControllers/CustomAlertViewController/CustomAlertCheck.h"
#include "ViewControllers/CustomAlertViewController/CustomAlertViewController.h"
#include "ViewControllers/Flight/FlightTViewController.h"
#include "ViewControllers/IndoorMapViewController.h"
#include "ViewControllers/Map/MainMapVController.h"
#include "ViewControllers/Map/ProtocolsAndAux/StoredMapPoints.h"
#include "ViewControllers/PlcReporter/PlcReporterViewController.h"
#include "ViewControllers/TerminalFloorSelector/SelectFloorCell.h"
#include "ViewControllers/TerminalFloorSelector/TerminalAndFloorSelectorVC.h"
#include "ViewControllers/Views/BannerView.h"
#include "ViewControllers/Views/RouteButton.h"
#include "ViewControllers/Views/ShowActivityState.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/ManualExecutor.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Reachability.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/map/NTMapView.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/testing/PicturesFolder.h"
#include "platform/testing/ScratchFolder.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ViewRenderer.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/SimulatedUser.h"

namespace palvexa {
namespace {

using namespace platform::ui;

constexpr double kDay = 86400;

using testing::kitGeofenceOf;

// The POI card as the map screen drives it.
class RecordingCard : public MapPoiCard {
public:
    void setPois(std::vector<std::shared_ptr<_Poi>> pois) override {
        shown.clear();
        for (const auto& poi : pois) shown.push_back(poi->idPoi());
    }
    void showCustomLocation(std::shared_ptr<CustomLocation>) override { shown.clear(); }
    void reorder(std::shared_ptr<_Poi> first) override {
        keptFirst = first ? std::optional(first->idPoi()) : std::nullopt;
    }
    void open() override { ++opened; }
    void close() override { ++closed; }
    bool showsStoredPoi() const override { return !shown.empty(); }
    void removeFromScreen() override {}
    View* routeButton() override { return nullptr; }

    std::vector<std::int64_t> shown;
    std::optional<std::int64_t> keptFirst;
    int opened = 0, closed = 0;
};

// The screens other parts build: plain stand-ins that record what they are handed.
class RecordingScreens : public MapScreenNeighbours {
public:
    std::shared_ptr<MapPoiCard> makePoiCard(CanShowMap&, std::weak_ptr<MapPoiCardOpener> opener) override {
        ++cardsMade;
        cardOpener = std::move(opener);
        return card;
    }
    std::shared_ptr<ViewController> makeSearchScreen() override {
        ++searchScreens;
        return std::make_shared<ViewController>();
    }
    std::shared_ptr<ViewController> makeRoutePreview(std::optional<Route> route,
                                                     std::vector<std::shared_ptr<const PointToVisit>> pois) override {
        previewDestinations.clear();
        for (const auto& poi : pois) previewDestinations.push_back(poi->idPoi());
        previewHadRoute = route.has_value();
        preview = std::make_shared<ViewController>();
        return preview;
    }
    void presentShareLocation(CanShowMap&, const InLocation&) override { ++shareCards; }
    std::shared_ptr<TransitionScreens> transitionScreens(std::weak_ptr<ViewController>) override { return nullptr; }
    std::int64_t debugOption() const override { return option; }

    const std::shared_ptr<RecordingCard> card = std::make_shared<RecordingCard>();
    std::weak_ptr<MapPoiCardOpener> cardOpener;
    std::shared_ptr<ViewController> preview;
    std::vector<std::int64_t> previewDestinations;
    bool previewHadRoute = false;
    int cardsMade = 0, searchScreens = 0, shareCards = 0;
    std::int64_t option = 0;
};

class MapScreenHost : public MapScreenHostFixture {
protected:
    std::shared_ptr<RecordingScreens> screens = std::make_shared<RecordingScreens>();
    // The map screen a scene stands on, kept until the scene ends as a host keeps it.
    std::shared_ptr<IndoorMapViewController> screen;

    void SetUp() override {
        MapScreenHostFixture::SetUp();
        if (IsSkipped()) return;
        mapScreens = screens;
        // The first-launch invitation was seen: its dialog would cover the screen driven here.
        platform::UserDefaults::standard().setBool(MainMapVController::kFirstLaunchPRMSettingsKey, true);
    }
    void TearDown() override {
        if (screen) {
            popToRoot();
            release(screen);
        }
        MapScreenHostFixture::TearDown();
    }

    // The host starts the module and waits for its catalogue.
    void startModule() {
        onMain([&] { IndoorModule::shared().start(false); });
        waitFor([&] {
            return platform::UserDefaults::standard().boolValue(IndoorModule::catalogueReadyKey) &&
                   !DataManager::shared().updatingCatalog();
        });
    }
    // The module started and the map screen of "TEST" pushed, its airport stored and drawn.
    void openAirport() {
        startModule();
        screen = pushMapScreen("TEST");
        waitFor([&] { return screen->mapLoaded; });
        ASSERT_NE(mapOf(*screen), nullptr);
    }
    // Until the data manager has answered every request for the airport (they answer in real time).
    void waitForNoAirportRequest(const std::string& icao) {
        waitFor([&] { return !DataManager::shared().airportRequesting().contains(icao); });
    }
    platform::ManagedObjectContext& view() { return *DataManager::shared().container().viewContext(); }
    // A stored POI that shares its name, floor and subcategory with another.
    std::shared_ptr<_Poi> poiWithNamesakes() {
        auto poi = MapScreenHostFixture::poiWithNamesakes(view());
        EXPECT_NE(poi, nullptr) << "the sample airport has POIs sharing name, floor and subcategory";
        return poi;
    }
    // A tap on the POI's marker, as the map hands it to the screen.
    void tapMarkerOf(const _Poi& poi) {
        onMain([&] {
            screen->poiClicked(poi.idPoi(), std::make_shared<platform::NTMarker>(platform::NTMapPos(0, 0), nullptr),
                               "map");
        });
        settle();
    }
    // The search opened from its button, and its choice handed back to the module as the search
    // screen posts it, the search then closed.
    void chooseInTheSearch(platform::Value::Dictionary choice) {
        EXPECT_TRUE(tapText(platform::localized("Search in the airport")));
        settle();
        onMain([&] {
            platform::NotificationCenter::defaultCenter().post(IndoorModule::SearchSelectPoiNotification, nullptr,
                                                               std::move(choice));
            navigation->popViewController(false);
        });
        settle();
    }
    // The banner the map screen shows over the map, if any.
    BannerView* banner() {
        for (const auto& shown : screen->view()->subviews()) {
            if (auto* found = dynamic_cast<BannerView*>(shown.get())) return found;
        }
        return nullptr;
    }
    // The map screen pushed after asking it to load the POI; the block's calls counted.
    std::shared_ptr<IndoorMapViewController> pushLoadingPoi(std::int64_t idPoi, int& blockCalls) {
        std::shared_ptr<IndoorMapViewController> poiScreen;
        onMain([&] {
            poiScreen = IndoorMapViewController::make(processMapScreenNeighbours(screens));
            EXPECT_TRUE(poiScreen->loadPoi(idPoi, "TEST", [&](bool, auto) { ++blockCalls; }));
            navigation->pushViewController(poiScreen, false);
        });
        screens->card->shown.clear();
        settle();
        return poiScreen;
    }
};

// No network and no stored airport: the no-connection alert on each appearance; its action leaves.
TEST_F(MapScreenHost, WithoutNetworkOrStoredAirportEachAppearanceAlertsAndTheAlertsActionLeaves) {
    startModule();
    platform::Reachability::setNetworkStatus(platform::NetworkStatus::NotReachable);
    for (int appearance = 0; appearance < 2; ++appearance) {
        auto offline = pushMapScreen("TEST");
        auto* alert = presented<AlertController>(*offline);
        ASSERT_NE(alert, nullptr) << "appearance " << appearance;
        EXPECT_EQ(alert->alertTitle(), "Sin conexión a Internet") << "the host's traveller reads Spanish";
        if (appearance == 0) picture("01-no-connection");
        onMain([&] { EXPECT_TRUE(SimulatedUser::tapAlertAction(*alert, "Aceptar")); });
        settle();
        EXPECT_EQ(navigation->viewControllers().size(), 1u) << "the alert's action pops the screen";
        release(offline);
    }
    platform::Reachability::setNetworkStatus(platform::NetworkStatus::ReachableViaWiFi);
}

// Before the airport is stored: the banner follows the download and the map is drawn when it ends.
TEST_F(MapScreenHost, BeforeTheAirportIsStoredTheBannerFollowsTheDownloadAndTheMapIsDrawnAtItsEnd) {
    startModule();
    bannerStates.clear();
    screen = pushMapScreen("TEST");
    waitFor([&] { return screen->mapLoaded; });
    using Kind = ShowActivityState::DownloadState::Kind;
    ASSERT_FALSE(bannerStates.empty());
    EXPECT_EQ(bannerStates.front(), ShowActivityState::download(Kind::service));
    EXPECT_GE(countOf(bannerStates, Kind::download), 1u);
    EXPECT_GE(countOf(bannerStates, Kind::downloadFinished), 1u);
    const auto firstFinished = std::ranges::find_if(bannerStates, [](const auto& state) {
        return state.downloadState() && state.downloadState()->kind == Kind::downloadFinished;
    });
    const auto firstDownload = std::ranges::find_if(bannerStates, [](const auto& state) {
        return state.downloadState() && state.downloadState()->kind == Kind::download;
    });
    EXPECT_LT(firstDownload, firstFinished) << "service, download with progress, then finished";
    ASSERT_NE(mapOf(*screen), nullptr);
    const auto drawn = picture("02-airport-drawn");
    // The camera fits the airport as soon as it is drawn: each building's footprint colour shows
    // beside its badge (before, the map was fitted while its view had no size, and showed the
    // peninsula).
    onMain([&] {
        const auto airport = DataManager::shared().crtAirport();
        ASSERT_NE(airport, nullptr);
        auto& map = *mapOf(*screen);
        const auto mapView = std::dynamic_pointer_cast<platform::NTMapView>(map.view());
        ASSERT_NE(mapView, nullptr);
        const auto projection = mapView->getOptions()->getBaseProjection();
        const double scale = platform::ui::Screen::main().scale();
        int probed = 0;
        for (const auto& building : airport->buildings()) {
            const auto centroid = building->centroid();
            const auto colour = building->color() ? colorFromCartoHex(*building->color()) : std::nullopt;
            if (!centroid || !colour) continue;
            const auto pixel =
                mapView->mapToScreen(projection->fromWgs84(platform::NTMapPos(centroid->lon(), centroid->lat())));
            // Footprints are filled at 80 of 255 over the white ground; the badge spans 17 points.
            const double alpha = 80.0 / 255;
            const auto over = [&](double channel) { return channel * alpha + (1 - alpha); };
            const Point beside = mapView->convert(Point{pixel.getX() / scale - 25, pixel.getY() / scale}, window.get());
            EXPECT_TRUE(drawn.hasColour(beside, {over(colour->red), over(colour->green), over(colour->blue), 1}))
                << building->shortName().value_or("?");
            ++probed;
        }
        EXPECT_GE(probed, 2) << "the sample airport's buildings have colours";
    });
}

// The search button is connected once the airport is there; a choice whose "pois" list is empty
// opens its "idPoi", and the search's own hand-back, the chosen POIs' text ids, opens the first.
TEST_F(MapScreenHost, TheSearchsChoiceOpensTheCardOnItsIdPoiOrOnTheFirstOfItsTextIds) {
    ASSERT_NO_FATAL_FAILURE(openAirport());
    const auto tapped = poiWithNamesakes();
    ASSERT_NE(tapped, nullptr);
    EXPECT_TRUE(tapText(platform::localized("Search in the airport")));
    settle();
    EXPECT_EQ(screens->searchScreens, 1);
    EXPECT_EQ(navigation->viewControllers().size(), 3u);
    onMain([&] {
        platform::NotificationCenter::defaultCenter().post(
            IndoorModule::SearchSelectPoiNotification, nullptr,
            {{"pois", platform::Value::Array{}}, {"idPoi", tapped->idPoi()}});
        navigation->popViewController(false);
    });
    settle();
    EXPECT_EQ(screens->card->opened, 1);
    ASSERT_FALSE(screens->card->shown.empty());
    EXPECT_EQ(screens->card->shown.front(), tapped->idPoi());

    std::shared_ptr<_Poi> chosen;
    const auto all = view().fetch(_Poi::fetchRequest());
    for (const auto& poi : *all) {
        if (poi->idPoi() != tapped->idPoi() && poi->idPoiText()) chosen = poi;
    }
    ASSERT_NE(chosen, nullptr);
    chooseInTheSearch({{"pois", platform::Value(platform::Value::Array{platform::Value(*chosen->idPoiText())})},
                       {"isUser", platform::Value(false)}});
    EXPECT_EQ(screens->searchScreens, 2);
    EXPECT_EQ(screens->card->opened, 2);
    ASSERT_FALSE(screens->card->shown.empty());
    EXPECT_EQ(screens->card->shown.front(), chosen->idPoi());
}

// openPoi: an unknown id answers OpenPoiError 0 and opens nothing; a stored one opens the card.
TEST_F(MapScreenHost, OpenPoiRefusesAnUnknownIdAndOpensTheCardOnAStoredOne) {
    ASSERT_NO_FATAL_FAILURE(openAirport());
    const auto tapped = poiWithNamesakes();
    ASSERT_NE(tapped, nullptr);
    onMain([&] { EXPECT_EQ(screen->openPoi(987654321), OpenPoiError::poiNotFound); });
    settle();
    EXPECT_EQ(screens->card->opened, 0);
    onMain([&] { EXPECT_EQ(screen->openPoi(tapped->idPoi()), std::nullopt); });
    settle();
    EXPECT_EQ(screens->card->opened, 1);
    ASSERT_FALSE(screens->card->shown.empty());
    EXPECT_EQ(screens->card->shown.front(), tapped->idPoi());
    EXPECT_EQ(screens->card->keptFirst, std::nullopt) << "the host's POI is ordered by walking order only";
}

// A tap on a marker hands the POI and its namesakes to the card, the tapped one kept first; a card
// showing a stored POI is refilled, not made again.
TEST_F(MapScreenHost, AMarkerTapHandsThePoiAndItsNamesakesToTheCardTheTappedOneFirst) {
    ASSERT_NO_FATAL_FAILURE(openAirport());
    const auto tapped = poiWithNamesakes();
    ASSERT_NE(tapped, nullptr);
    onMain([&] { EXPECT_EQ(screen->openPoi(tapped->idPoi()), std::nullopt); });
    settle();
    ASSERT_EQ(screens->cardsMade, 1);
    tapMarkerOf(*tapped);
    EXPECT_GE(screens->card->shown.size(), 2u);
    EXPECT_EQ(screens->card->shown.front(), tapped->idPoi());
    EXPECT_EQ(screens->card->keptFirst, tapped->idPoi());
    EXPECT_EQ(screens->cardsMade, 1) << "a card showing a stored POI is refilled";
    picture("03-poi-card-requested");
}

// The route button pushes the route preview and gives the map away; coming back takes it again and
// reopens the card with origin "map".
TEST_F(MapScreenHost, TheRouteButtonPushesThePreviewWithTheMapAndComingBackReopensTheCard) {
    ASSERT_NO_FATAL_FAILURE(openAirport());
    const auto tapped = poiWithNamesakes();
    ASSERT_NE(tapped, nullptr);
    tapMarkerOf(*tapped);
    onMain([&] {
        RouteButton button({0, 0, 300, 60}, false, Color::white());
        button.poi = std::make_shared<PoiInMap>(*tapped);
        // As the card tells the screen that opened it (the stand-in card has no buttons to tap).
        const auto opener = screens->cardOpener.lock();
        ASSERT_NE(opener, nullptr);
        opener->poiCardRouteTapped(button);
    });
    settle();
    EXPECT_EQ(navigation->topViewController(), screens->preview.get());
    EXPECT_EQ(screens->previewDestinations, std::vector<std::int64_t>{tapped->idPoi()});
    EXPECT_FALSE(screens->previewHadRoute);
    EXPECT_EQ(mapOf(*screen), nullptr);
    screens->card->keptFirst.reset();
    onMain([&] { navigation->popViewController(false); });
    settle();
    ASSERT_NE(mapOf(*screen), nullptr);
    EXPECT_EQ(screens->card->keptFirst, tapped->idPoi());
    EXPECT_EQ(screen->startPoiId, std::nullopt);
    picture("04-back-from-route");
}

// An element marker opens the comment tool only under bit 2 of the debug option the screen's
// neighbours hand it; the module's own option is not read.
TEST_F(MapScreenHost, AnElementMarkerOpensTheCommentToolOnlyUnderTheDebugOptionsSecondBit) {
    ASSERT_NO_FATAL_FAILURE(openAirport());
    auto& module = IndoorModule::shared();
    // The element points come on an answer of their own, after the airport is drawn.
    waitFor([&] {
        const auto stored = view().fetch(_Plc::fetchRequest());
        return stored && !stored->empty();
    });
    auto plcs = view().fetch(_Plc::fetchRequest());
    ASSERT_TRUE(plcs && !plcs->empty());
    const auto idPlc = plcs->front()->idPlc();
    struct DebugCase {
        std::int64_t handed, modules;
        bool opens;
    };
    for (const auto& [handed, modules, opens] :
         {DebugCase{1, 0, false}, DebugCase{2, 0, true}, DebugCase{0, 2, false}}) {
        screens->option = handed;
        module._debugOption = modules;
        // The element's click as the map hands it: markers are drawn, not views a finger reaches.
        onMain([&] { screen->plcClicked(idPlc, nullptr); });
        settle();
        EXPECT_EQ(presented<PlcReporterViewController>(*screen) != nullptr, opens) << handed << " " << modules;
        if (opens) picture("04b-element-comment-tool");
        dismissPresented(*screen);
    }
    screens->option = 0;
    module._debugOption = 0;
}

// The terminal and floor card opens the selector, which closes the POI card; choosing T2's upper
// level moves the map there.
TEST_F(MapScreenHost, TheTerminalAndFloorCardOpensTheSelectorWhoseChoiceMovesTheMap) {
    ASSERT_NO_FATAL_FAILURE(openAirport());
    const auto tapped = poiWithNamesakes();
    ASSERT_NE(tapped, nullptr);
    tapMarkerOf(*tapped);
    ASSERT_NE(mapOf(*screen), nullptr);
    auto& map = *mapOf(*screen);
    // The card shows the terminal the map is on, or "T" outside the buildings.
    const auto shownBuilding =
        map.buildingID() ? DataManager::shared().crtAirport()->buildingFrom(*map.buildingID()) : nullptr;
    EXPECT_TRUE(tapText(shownBuilding ? shownBuilding->shortName().value_or("") : "T"));
    settle();
    auto* selector = presented<TerminalAndFloorSelectorVC>(*screen);
    ASSERT_NE(selector, nullptr);
    EXPECT_GE(screens->card->closed, 1) << "opening the selector closes the POI card";
    picture("05-selector");
    const auto buildings = selector->buildings;
    ASSERT_GE(buildings.size(), 2u);
    const auto terminal2 = buildings[1];
    std::int64_t upperLevel = 0;
    onMain([&] {
        selector->view()->layoutIfNeeded();
        EXPECT_TRUE(platform::ui::ShownViews::tapText(*window, terminal2->shortName().value_or("")));
        selector->view()->layoutIfNeeded();
        // The column lists floors from the top: the upper level is the first row.
        upperLevel = selector->floors.front()->idLevel();
        EXPECT_TRUE(platform::ui::ShownViews::tapText(*window, selector->floors.front()->name().value_or("")));
    });
    settle(2);
    EXPECT_EQ(map.buildingID(), terminal2->idBuilding());
    EXPECT_EQ(map.floorID(), upperLevel);
    EXPECT_EQ(navigation->presentedViewController(), nullptr) << "the selector closed";
    picture("06-terminal-2-upper-level");
}

// Positions fed through the location service: a kit fix inside a geofence says "You are here" and
// shows the geofence's banner for 15 s.
TEST_F(MapScreenHost, AKitFixInsideAGeofenceSaysYouAreHereAndShowsItsBannerFor15Seconds) {
    ASSERT_NO_FATAL_FAILURE(openAirport());
    const auto sample = writeSampleAirport((folder.path() / "sample").string(), SampleAirportOptions::standard());
    const auto kitGeofence = kitGeofenceOf(sample, "14:40:00");  // the executor's clock
    auto& service = *processLocationService();
    bannerStates.clear();
    const auto fix = [&] {
        auto point =
            std::make_shared<OBNPoint>(OBNCoordinate2D{kitGeofence.lat, kitGeofence.lon}, sample.kitBuildingId);
        point->floorIdentifier = kitGeofence.kitFloor;
        onMain([&] { service.kitDidUpdateLocation(OBNLocation(0, point, 0, 0, 1, 3.0f, "kit")); });
    };
    fix();  // asks for the geofence session
    waitFor([&] { return service.geofenceManager().has_value(); });
    fix();
    settle();
    ASSERT_NE(banner(), nullptr) << "the geofence reached by the position";
    EXPECT_EQ(banner()->titleLabel->text(), kitGeofence.name);
    std::vector<ShowActivityState::PositionState::Kind> kinds;
    for (const auto& state : bannerStates) {
        if (state.positionState()) kinds.push_back(state.positionState()->kind);
    }
    EXPECT_NE(std::ranges::find(kinds, ShowActivityState::PositionState::Kind::inSide), kinds.end())
        << "the banner says the user is here";
    picture("07-position-in-geofence");
    settle(16);
    EXPECT_EQ(banner(), nullptr) << "gone after 15 s";
}

// A geofence with a decimal POI id: a tap on its banner opens the alert with the way to the POI.
TEST_F(MapScreenHost, AGeofenceWithAPoiIdOffersTheWayToThePoiInTheAlertItsBannerOpens) {
    ASSERT_NO_FATAL_FAILURE(openAirport());
    const auto tapped = poiWithNamesakes();
    ASSERT_NE(tapped, nullptr);
    Geofence geofence;
    geofence.name = "Promoción café";
    geofence.message = "Café y cruasán por 3 €, sólo hoy.";
    geofence.category = Geofence::Category::commercial;
    geofence.idPoi = std::to_string(tapped->idPoi());
    EXPECT_TRUE(IndoorMapViewController::isMapScreenVisible());
    platform::NotificationCenter::defaultCenter().post(Geofence::reached, &geofence);
    settle();
    ASSERT_NE(banner(), nullptr);
    EXPECT_EQ(banner()->titleLabel->text(), geofence.name);
    EXPECT_TRUE(tapText(geofence.name));
    settle();
    auto* geofenceAlert = presented<CustomAlertViewController>(*screen);
    ASSERT_NE(geofenceAlert, nullptr);
    std::vector<std::string> titles;
    for (const auto& element : geofenceAlert->stack().arrangedSubviews()) {
        if (auto* action = dynamic_cast<CustomAlertAction*>(element.get())) titles.push_back(*action->currentTitle());
    }
    EXPECT_EQ(titles, (std::vector<std::string>{"Ir al destino", "Ok"}));
    picture("08-geofence-alert");
    dismissPresented(*screen);
}

// A flight shows the card and the visible map ends at its top; a drag of 150 points opens the
// sheet, 149 returns it.
TEST_F(MapScreenHost, AFlightShowsItsCardAboveTheMapAndADragOf150PointsOpensTheSheet) {
    ASSERT_NO_FATAL_FAILURE(openAirport());
    auto& module = IndoorModule::shared();
    const auto sample = writeSampleAirport((folder.path() / "sample").string(), SampleAirportOptions::standard());
    std::ifstream departureFile(sample.departureFlightFile);
    const auto departure = platform::Value::fromJson(nlohmann::json::parse(departureFile));
    EXPECT_FALSE(module.setFlight(*departure.asDictionary()));
    waitFor([&] { return module.flight() != nullptr; });
    settle();
    onMain([&] { screen->view()->layoutIfNeeded(); });
    // The card, found by the flight number it shows.
    FlightView* card = nullptr;
    for (auto* view = shownText(module.flight()->companyCode + module.flight()->number); view && !card;
         view = view->superview()) {
        card = dynamic_cast<FlightView*>(view);
    }
    ASSERT_NE(card, nullptr);
    EXPECT_DOUBLE_EQ(screen->visibleMapContainer().frame().maxY(), card->frame().minY());
    picture("09-flight-card");
    const auto drag = [&](double distance) {
        onMain([&] {
            const Point start{100, 30};
            auto pan = SimulatedUser::startPan(*card, start);
            ASSERT_TRUE(pan.isValid());
            pan.moveTo({100, start.y - distance / 2});
            pan.moveTo({100, start.y - distance});
            pan.end({100, start.y - distance});
        });
        settle();
    };
    drag(149);
    EXPECT_EQ(presented<FlightTViewController>(*screen), nullptr) << "149 points: the sheet goes back";
    drag(150);
    EXPECT_NE(presented<FlightTViewController>(*screen), nullptr) << "150 points: the sheet stays";
    picture("10-flight-sheet");
    EXPECT_TRUE(tapLabel(platform::localized("close")));
    settle(2);
    EXPECT_EQ(navigation->presentedViewController(), nullptr);
    EXPECT_FALSE(module.setFlight(std::nullopt));
    settle();
}

// Offline, a stored airport loaded after the view has loaded is drawn at once, without alert.
TEST_F(MapScreenHost, OfflineAStoredAirportLoadedAfterTheViewLoadedIsDrawnAtOnceWithoutAlert) {
    ASSERT_NO_FATAL_FAILURE(openAirport());
    popToRoot();
    platform::Reachability::setNetworkStatus(platform::NetworkStatus::NotReachable);
    std::shared_ptr<IndoorMapViewController> offlineStored;
    onMain([&] {
        DataManager::shared().setCrtAirport(nullptr);  // no airport open when the view loads
        offlineStored = IndoorMapViewController::make(processMapScreenNeighbours(screens));
        navigation->pushViewController(offlineStored, false);
    });
    settle();
    EXPECT_FALSE(offlineStored->mapLoaded);
    onMain([&] { offlineStored->loadAirport("TEST"); });
    EXPECT_TRUE(offlineStored->mapLoaded);
    EXPECT_FALSE(offlineStored->infoNotReachable);
    picture("10b-offline-stored-airport");
    platform::Reachability::setNetworkStatus(platform::NetworkStatus::ReachableViaWiFi);
    popToRoot();
    release(offlineStored);
}

// loadPoi of a stored POI answers true and opens the card once drawn and shown, without the block; the
// banner then tells the position.
TEST_F(MapScreenHost, LoadPoiOfAStoredPoiOpensTheCardOnceTheScreenIsShownWithoutTheBlock) {
    ASSERT_NO_FATAL_FAILURE(openAirport());
    const auto tapped = poiWithNamesakes();
    ASSERT_NE(tapped, nullptr);
    popToRoot();
    // The refresh the first drawing asked for has answered, so the new screen asks for its own.
    waitForNoAirportRequest("TEST");
    int blockCalls = 0;
    auto poiScreen = pushLoadingPoi(tapped->idPoi(), blockCalls);
    waitForNoAirportRequest("TEST");
    EXPECT_TRUE(poiScreen->mapLoaded);
    ASSERT_FALSE(screens->card->shown.empty());
    EXPECT_EQ(screens->card->shown.front(), tapped->idPoi());
    EXPECT_EQ(blockCalls, 0);
    // The refresh's first report, queued before the drawing, came after it: it no longer says loading.
    EXPECT_EQ(shownText(platform::localized("Loading airport")), nullptr);
    EXPECT_NE(shownText(platform::localized("Determining your location")), nullptr);
    picture("11-load-poi-stored");
    popToRoot();
    release(poiScreen);
}

// For a POI not stored: false at once, then the block once on the main queue: code 0 when the
// airport's list lacks it, 1 when the list cannot be requested; one of the list that is not stored
// yet is imported, the block says true and the card opens on the next appearance.
TEST_F(MapScreenHost, LoadPoiOfAPoiNotStoredAnswersFalseThenTheBlockOnceOnTheMainQueue) {
    ASSERT_NO_FATAL_FAILURE(openAirport());
    const auto tapped = poiWithNamesakes();
    ASSERT_NE(tapped, nullptr);
    popToRoot();
    int blockCalls = 0;
    auto poiScreen = pushLoadingPoi(tapped->idPoi(), blockCalls);
    ASSERT_TRUE(poiScreen->mapLoaded);
    struct Answer {
        bool success;
        std::optional<std::int64_t> code;
        bool onMain;
    };
    std::vector<Answer> answers;
    const auto block = [&](bool success, std::optional<platform::Error> error) {
        answers.push_back(
            {success, error ? std::optional(error->code) : std::nullopt, platform::DispatchQueue::main().isCurrent()});
    };
    onMain([&] { EXPECT_FALSE(poiScreen->loadPoi(123456789, "TEST", block)); });
    waitFor([&] { return !answers.empty(); });
    server->failNext("/api/v2/pois/", readapi::ReadApiFault::withStatus(500));
    onMain([&] { EXPECT_FALSE(poiScreen->loadPoi(123456789, "TEST", block)); });
    waitFor([&] { return answers.size() == 2; });
    const auto removedId = tapped->idPoi();
    auto& importContext = *DataManager::shared().backMOC();
    importContext.performAndWait([&] {
        auto request = _Poi::fetchRequest();
        request.predicate = platform::KeyPath("idPoi") == removedId;
        platform::Error error;
        const auto found = importContext.fetch(request, &error);
        ASSERT_TRUE(found) << error.localizedDescription();
        for (const auto& poi : *found) importContext.deleteObject(poi);
        ASSERT_TRUE(importContext.save(&error)) << error.localizedDescription();
    });
    settle();
    screens->card->shown.clear();
    onMain([&] { EXPECT_FALSE(poiScreen->loadPoi(removedId, "TEST", block)); });
    waitFor([&] { return answers.size() == 3; });
    ASSERT_EQ(answers.size(), 3u);
    EXPECT_TRUE(answers[2].success);
    EXPECT_EQ(answers[2].code, std::nullopt);
    EXPECT_TRUE(answers[2].onMain);
    onMain([&] { navigation->pushViewController(std::make_shared<ViewController>(), false); });
    settle();
    onMain([&] { navigation->popViewController(false); });
    settle();
    ASSERT_FALSE(screens->card->shown.empty());
    EXPECT_EQ(screens->card->shown.front(), removedId) << "stored again and opened on the next appearance";

    EXPECT_FALSE(answers[0].success);
    EXPECT_EQ(answers[0].code, 0) << "not in the airport's list";
    EXPECT_TRUE(answers[0].onMain);
    EXPECT_FALSE(answers[1].success);
    EXPECT_EQ(answers[1].code, 1) << "the list could not be requested";
    EXPECT_TRUE(answers[1].onMain);
    popToRoot();
    release(poiScreen);
}

// An airport without guidance shows the notice after drawing; "Do not show it again" keeps it away
// for 90 days.
TEST_F(MapScreenHost, AnAirportWithoutGuidanceShowsTheNoticeWhichItsCheckKeepsAwayFor90Days) {
    startModule();
    platform::UserDefaults::standard().remove("SCND");
    auto noGuidance = pushMapScreen("SCND");
    waitFor([&] { return noGuidance->mapLoaded; });
    waitForNoAirportRequest("SCND");
    // The drawing came within the last virtual second (the server answers in real time); the banner's
    // "Loading airport" fades out within 1.4 seconds of it.
    settle(2);
    EXPECT_EQ(shownText(platform::localized("Loading airport")), nullptr);
    auto* notice = presented<CustomAlertViewController>(*noGuidance);
    ASSERT_NE(notice, nullptr);
    picture("12-no-guidance-notice");
    EXPECT_TRUE(tapText(platform::localized("Do not show it again")));
    dismissPresented(*noGuidance);
    const auto reappear = [&] {
        onMain([&] { navigation->pushViewController(std::make_shared<ViewController>(), false); });
        settle();
        onMain([&] { navigation->popViewController(false); });
        settle();
        return presented<CustomAlertViewController>(*noGuidance) != nullptr;
    };
    executor->clock().setSecondsSince1970(executor->clock().secondsSince1970() + 89 * kDay);
    EXPECT_FALSE(reappear()) << "89 days after ticking";
    executor->clock().setSecondsSince1970(executor->clock().secondsSince1970() + 2 * kDay);
    EXPECT_TRUE(reappear()) << "91 days after ticking";
    dismissPresented(*noGuidance);
    popToRoot();
    release(noGuidance);
}

}  // namespace
}  // namespace palvexa
