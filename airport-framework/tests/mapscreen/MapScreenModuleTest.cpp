// The map screen the module makes, with the product's own cards and screens around it, driven as a
// host app drives it: kit fixes fed through the process's location service move the status banner,
// a marker tap opens the selected-POI box with its paging, event and detail screen, the search and
// the route preview open from the screen, the route preview's start at the destination says "You are
// here", and a saved outdoor-to-indoor transition resumes in the invitation. One case per scene, each
// in a process of its own, reaching its start through the fixture. Pictures go into
// pictures/map-screen/.
#include "RecordingAnalytics.h"
#include "MapScreenHostFixture.h"

#include "Analytics/_IndoorAnalytics.h"
#include "Model/DataManager.h"
#include "Model/_Airport.h"
#include "Model/_Building.h"
#include "Model/_Level.h"
#include "Module/DefaultNeighbours.h"
#include "Model/Other Models/CustomLocation.h"
#include "Model/OutdoorRoute/OutdoorTransitionManager.h"
#include "Module/IndoorModule.h"
#include "Position/MultisourceLocation.h"
#include "ViewControllers/Boxes/MultiPoiBoxVController.h"
#include "ViewControllers/Boxes/ShareLocationVController.h"
#include "ViewControllers/Config-PMR/PMRFirstLaunchVController.h"
#include "ViewControllers/Map/ProtocolsAndAux/DrawBlueDot.h"
#include "ViewControllers/MoreInfoPoiViewControllers/PoisDetailsViewController.h"
#include "ViewControllers/PreRoute/PreRouteViewController.h"
#include "ViewControllers/Route/RouteViewController.h"
#include "ViewControllers/SearchViewControllers/EmbededViewController/ListResultViewController.h"
#include "ViewControllers/SearchViewControllers/MainSearchViewController.h"
#include "ViewControllers/SearchViewControllers/Model/SearchServices.h"
#include "ViewControllers/Views/LocalizingActivityView.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/testing/ShownViews.h"
#include "platform/ui/testing/SimulatedUser.h"

namespace palvexa {
namespace {

using platform::ui::SimulatedUser;

using testing::RecordingAnalytics;

class MapScreenModule : public MapScreenHostFixture {
protected:
    std::shared_ptr<RecordingAnalytics> analytics = std::make_shared<RecordingAnalytics>();
    SampleAirport sample;
    std::shared_ptr<IndoorMapViewController> screen;
    LocalizingActivityView* banner = nullptr;
    // A POI with namesakes on a level the kit knows, where the user stands once walked in.
    std::shared_ptr<_Poi> poi;
    std::string kitFloor;
    double lon = 0, lat = 0;

    void SetUp() override {
        MapScreenHostFixture::SetUp();
        if (IsSkipped()) return;
        _IndoorAnalytics::registerSink(analytics);
        sample = writeSampleAirport((folder.path() / "sample").string(), SampleAirportOptions::standard());
    }
    void TearDown() override {
        if (screen) {
            onMain([&] { navigation->popToRootViewController(false); });
            settle();
            onMain([&] { screen.reset(); });
        }
        _IndoorAnalytics::registerSink(nullptr);
        MapScreenHostFixture::TearDown();
    }

    // A kit fix as the kit hands it to the location service.
    void feed(double lon, double lat, const std::string& building, const std::string& floor, int quality,
              bool outdoor = false) {
        auto point = std::make_shared<OBNPoint>(OBNCoordinate2D{lat, lon}, building);
        point->floorIdentifier = floor;
        point->isOutdoor = outdoor;
        onMain(
            [&] { processLocationService()->kitDidUpdateLocation(OBNLocation(0, point, 0, 0, quality, 3.0f, "kit")); });
        settle(0.1);
    }
    // The kit's floor of a level of the kit's terminal; none for another building or an unmapped level.
    std::optional<std::string> kitFloorOf(std::int64_t building, std::int64_t level) const {
        const auto& terminal = sample.buildings.front();
        if (terminal.id != building) return std::nullopt;
        for (std::size_t i = 0; i < terminal.levelIds.size(); ++i) {
            if (terminal.levelIds[i] == level && terminal.kitFloorIds[i] != -1) {
                return std::to_string(terminal.kitFloorIds[i]);
            }
        }
        return std::nullopt;
    }
    // A POI with namesakes on a level of the kit's terminal.
    std::shared_ptr<_Poi> tappablePoi() const {
        return poiWithNamesakes(*DataManager::shared().container().viewContext(), [&](const _Poi& poi) {
            return poi.icao() == std::optional<std::string>("TEST") && kitFloorOf(poi.building(), poi.level());
        });
    }
    // The status banner shows this text (and so is shown itself).
    bool bannerSays(const char* text) {
        for (auto* view = shownText(platform::localized(text)); view; view = view->superview()) {
            if (view == banner) return true;
        }
        return false;
    }
    // The screen the module opens, as a tapped notification does; its first appearance invites to
    // the reduced-mobility options and the user skips the invitation; then it shows again.
    void openTheScreen() {
        screen = openMapScreenThroughModule();
        ASSERT_NE(screen, nullptr);
        ASSERT_NE(mapOf(*screen), nullptr);
        ASSERT_NE(dynamic_cast<PMRFirstLaunchVController*>(navigation->presentedViewController()), nullptr);
        EXPECT_TRUE(tapText(platform::localized("Skip")));
        settle();
        reappear();
        // The status banner, found by what it says before any position.
        for (auto* view = shownText(platform::localized("Determining your location")); view && !banner;
             view = view->superview()) {
            banner = dynamic_cast<LocalizingActivityView*>(view);
        }
        ASSERT_NE(banner, nullptr);
        poi = tappablePoi();
        ASSERT_NE(poi, nullptr) << "the sample airport has namesakes on a floor the kit knows";
        kitFloor = *kitFloorOf(poi->building(), poi->level());
        lon = poi->lon();
        lat = poi->lat();
    }
    // Another screen pushed over the map screen and popped.
    void reappear() {
        onMain([&] { navigation->pushViewController(std::make_shared<platform::ui::ViewController>(), false); });
        settle();
        onMain([&] { navigation->popViewController(false); });
        settle(0.5);
    }
    // Outside the airport first, then found inside it, and at last a good indoor fix beside the POI.
    void walkIn() {
        feed(lon, lat - 0.05, "-1", "-1", 0, true);
        settle(4.5);
        feed(lon, lat, sample.kitBuildingId, "999999", 1);
        feed(lon, lat, sample.kitBuildingId, kitFloor, 0);
        feed(lon, lat, sample.kitBuildingId, "999999", 1);
        feed(lon, lat, sample.kitBuildingId, kitFloor, 0);
        feed(lon + 0.0001, lat, sample.kitBuildingId, kitFloor, 1);
        ASSERT_TRUE(processLocationService()->userPosition());
        ASSERT_TRUE(processLocationService()->userPosition()->isIndoor);
    }
    // The screen open and the user indoors beside the POI.
    void standIndoors() {
        ASSERT_NO_FATAL_FAILURE(openTheScreen());
        ASSERT_NO_FATAL_FAILURE(walkIn());
    }
    // A tap on the POI's marker, as the map hands it to the screen (markers are drawn by the map, not
    // views a finger reaches through the window): the selected-POI box.
    MultiPoiBoxVController* tapMarker() {
        onMain([&] {
            screen->poiClicked(poi->idPoi(), std::make_shared<platform::NTMarker>(platform::NTMapPos(0, 0), nullptr),
                               "map");
        });
        settle(2);
        return shownBox();
    }
    // The selected-POI box among the screen's children, or null.
    std::shared_ptr<MultiPoiBoxVController> boxChild() {
        for (const auto& child : screen->children()) {
            if (auto box = std::dynamic_pointer_cast<MultiPoiBoxVController>(child)) return box;
        }
        return nullptr;
    }
    MultiPoiBoxVController* shownBox() { return boxChild().get(); }
    // The box's route button, found by the POI's building it shows: the route preview on the shared map.
    PreRouteViewController* openRoutePreview() {
        const auto building = DataManager::shared().crtAirport()->buildingFrom(poi->building());
        EXPECT_TRUE(tapText(building->name().value_or("") + "."));
        settle(2);
        return dynamic_cast<PreRouteViewController*>(navigation->topViewController());
    }
    // The preview's start, called: this route shows no "Start" to tap (its footer says guidance is not
    // offered for the destination), yet the start at the destination still has its own answer.
    void start(PreRouteViewController& preview) {
        onMain([&] { preview.startRoute(); });
        settle(0.5);
    }
    ShareLocationVController* shareCard() {
        for (const auto& child : screen->children()) {
            if (auto* card = dynamic_cast<ShareLocationVController*>(child.get())) return card;
        }
        return nullptr;
    }
};

// The module opens the screen; shown again before any position, the banner says the position is
// being looked for.
TEST_F(MapScreenModule, TheModulesScreenInvitesOnceAndBeforeAnyPositionSaysItIsLookingForIt) {
    ASSERT_NO_FATAL_FAILURE(openTheScreen());
    EXPECT_FALSE(processLocationService()->userPosition());
    EXPECT_TRUE(bannerSays("Determining your location"));
    picture("module-00-localizing");
}

// Positions through the location service move the banner.
TEST_F(MapScreenModule, PositionsThroughTheLocationServiceMoveTheBanner) {
    ASSERT_NO_FATAL_FAILURE(openTheScreen());
    ASSERT_FALSE(processLocationService()->userPosition());
    feed(lon, lat - 0.05, "-1", "-1", 0, true);
    EXPECT_TRUE(bannerSays("You are not inside the airport"));
    picture("module-01-not-in-the-airport");
    settle(4.5);
    EXPECT_TRUE(banner->isHidden()) << "gone after 4 s";
    feed(lon, lat, sample.kitBuildingId, "999999", 1);
    EXPECT_TRUE(bannerSays("Determining your location inside the airport"));
    picture("module-02-localizing-inside");
    // One poor fix alone says nothing; the next poor one after another state asks to keep moving.
    feed(lon, lat, sample.kitBuildingId, kitFloor, 0);
    EXPECT_TRUE(banner->isHidden() || !bannerSays("Keep moving to improve the accuracy of your location"));
    feed(lon, lat, sample.kitBuildingId, "999999", 1);
    feed(lon, lat, sample.kitBuildingId, kitFloor, 0);
    EXPECT_TRUE(bannerSays("Keep moving to improve the accuracy of your location"));
    picture("module-03-keep-moving");
    feed(lon + 0.0001, lat, sample.kitBuildingId, kitFloor, 1);
    EXPECT_TRUE(banner->isHidden()) << "a good indoor fix needs no message";
    ASSERT_TRUE(processLocationService()->userPosition());
    EXPECT_TRUE(processLocationService()->userPosition()->isIndoor);
}

// A marker tap opens the selected-POI box: the POI first with its namesakes, its terminal and level,
// the walking time from the indoor position, the selection event.
TEST_F(MapScreenModule, AMarkerTapOpensTheBoxWithTheTerminalLevelAndWalkingTimeFromTheUser) {
    ASSERT_NO_FATAL_FAILURE(standIndoors());
    analytics->events.clear();
    auto* box = tapMarker();
    ASSERT_NE(box, nullptr) << "the module's map screen opens the selected-POI box";
    ASSERT_GE(box->currentPois().size(), 2u);
    EXPECT_EQ(box->currentPois().front()->idPoi(), poi->idPoi());
    const auto building = DataManager::shared().crtAirport()->buildingFrom(poi->building());
    EXPECT_EQ(box->routeButton->mainLabelText(), building->name().value_or("") + ".");
    const auto levelName = building->levelFrom(poi->level())->name().value_or("");
    std::string placeLine = " ";
    placeLine.append(platform::localized("Level")).append(" ").append(levelName);
    EXPECT_EQ(box->routeButton->secondLabelText(), placeLine);
    ASSERT_TRUE(box->routeButton->currentRoute) << "walked from the indoor position";
    EXPECT_EQ(box->routeButton->detailLabelText(), box->routeButton->currentRoute->timeText(true));
    const auto selected = analytics->named("palvexa_poi_selected");
    ASSERT_FALSE(selected.empty());
    EXPECT_EQ(*selected.back().parameters.at("poi_id").asString(), std::to_string(poi->idPoi()));
    EXPECT_EQ(processSharedMap()->existing()->poiSelected->idPoi(), poi->idPoi()) << "selected on the map";
    picture("module-04-marker-tap-box");
}

// The box's pages wrap around; more info opens the paged detail screen on the same POI, and closing
// it pages the box to the one shown last.
TEST_F(MapScreenModule, TheBoxPagesWrapAroundAndItsMoreInfoOpensTheDetailsOnTheShownPoi) {
    ASSERT_NO_FATAL_FAILURE(standIndoors());
    auto* found = tapMarker();
    ASSERT_NE(found, nullptr);
    auto& box = *found;
    const auto count = static_cast<int>(box.currentPois().size());
    std::vector<std::int64_t> paged;
    for (int press = 0; press < count; ++press) {
        EXPECT_TRUE(tapLabel(platform::localized("next")));
        settle();
        paged.push_back(box.routeButton->poi->idPoi());
    }
    ASSERT_FALSE(paged.empty());
    EXPECT_EQ(paged.front(), box.currentPois()[1]->idPoi());
    EXPECT_EQ(paged.back(), poi->idPoi()) << "the last page wraps to the first";
    EXPECT_TRUE(tapLabel(platform::localized("next")));
    settle();
    picture("module-05-box-second-page");

    EXPECT_TRUE(tapText(platform::localized("more info")));
    settle();
    auto* details = dynamic_cast<PoisDetailsViewController*>(navigation->presentedViewController());
    ASSERT_NE(details, nullptr);
    EXPECT_EQ(details->selectIndex, 1);
    EXPECT_EQ(details->pois.at(1)->idPoi(), box.currentPois()[1]->idPoi());
    picture("module-06-more-info");
    EXPECT_TRUE(tapLabel(platform::localized("next")));
    settle();
    const int shownLast = details->selectIndex;
    EXPECT_NE(shownLast, 1) << "paged on";
    EXPECT_TRUE(tapLabel(platform::localized("close")));
    settle();
    EXPECT_EQ(navigation->presentedViewController(), nullptr);
    EXPECT_EQ(box.selectIndex, shownLast);
}

// The search button pushes the real search; choosing a result there closes it first and then opens
// a new card on the result's first POI and its namesakes, in walking order.
TEST_F(MapScreenModule, TheSearchsChosenRowClosesItAndOpensACardOnTheResultsPois) {
    ASSERT_NO_FATAL_FAILURE(standIndoors());
    analytics->events.clear();
    EXPECT_TRUE(tapText(platform::localized("Search in the airport")));
    settle();
    auto* search = dynamic_cast<MainSearchViewController*>(navigation->topViewController());
    ASSERT_NE(search, nullptr);
    onMain([&] {
        auto* field = platform::ui::ShownViews::withText<platform::ui::TextField>(
            *window, platform::localized("Search in the airport"));
        ASSERT_NE(field, nullptr) << "the search field, by its placeholder";
        EXPECT_TRUE(SimulatedUser::type(*field, poi->pat_nombre().value_or("")));
    });
    settle(MainSearchViewController::kDebounceSeconds);
    onMain([&] {
        search->searchTextField->resignFirstResponder();
        window->layoutIfNeeded();
    });
    picture("module-07-search");
    std::int64_t firstOfResult = 0;
    onMain([&] {
        auto& list = *search->listResultVC;
        const auto& results = list.searchFiltaredResult;
        const auto row = std::ranges::find_if(results, [&](const auto& group) {
            return std::ranges::any_of(group, [&](const auto& found) { return found->idPoi() == poi->idPoi(); });
        });
        ASSERT_NE(row, results.end());
        firstOfResult = row->front()->idPoi();
        const platform::ui::IndexPath path{0, static_cast<int>(row - results.begin())};
        list.listTableView->scrollToRow(path, platform::ui::TableViewScrollPosition::middle, false);
        window->layoutIfNeeded();
        auto* cell = list.listTableView->cellForRow(path);
        ASSERT_NE(cell, nullptr);
        EXPECT_TRUE(SimulatedUser::tap(*cell));
    });
    settle(2);
    EXPECT_EQ(navigation->topViewController(), screen.get());
    auto* box = shownBox();
    ASSERT_NE(box, nullptr) << "the search's choice opens the card";
    EXPECT_FALSE(analytics->named("palvexa_poi_selected").empty()) << "a card opened for the search's choice";
    const auto& shown = box->currentPois();
    EXPECT_TRUE(std::ranges::any_of(shown, [&](const auto& point) { return point->idPoi() == firstOfResult; }));
    EXPECT_TRUE(std::ranges::any_of(shown, [&](const auto& point) { return point->idPoi() == poi->idPoi(); }));
}

// The route button pushes the route preview on the shared map; its start at the destination says
// "You are here" for 4 s.
TEST_F(MapScreenModule, TheRouteButtonPushesThePreviewAndItsStartAtTheDestinationSaysYouAreHere) {
    ASSERT_NO_FATAL_FAILURE(standIndoors());
    ASSERT_NE(tapMarker(), nullptr);
    auto* preview = openRoutePreview();
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(mapOf(*screen), nullptr);
    bool previewsMap = false;
    onMain([&] {
        const auto map = processSharedMap()->existing();
        for (auto* holder = map ? map->view()->superview() : nullptr; holder && !previewsMap;
             holder = holder->superview()) {
            previewsMap = holder == preview->view().get();
        }
    });
    EXPECT_TRUE(previewsMap) << "the map is the preview's";
    ASSERT_EQ(preview->listOfpois.size(), 1u);
    EXPECT_EQ(preview->listOfpois.front()->idPoi(), poi->idPoi());
    ASSERT_TRUE(preview->route);
    picture("module-08-route-preview");
    start(*preview);
    EXPECT_TRUE(bannerSays("You are here"));
    // The preview's footer texts ("22 s", its separator) stay in the tree under the navigation
    // screen's map and are not drawn: reported, not checked here.
    pictureWithTextsMissing("module-09-you-are-here");
    settle(4.5);
    EXPECT_TRUE(banner->isHidden()) << "gone after 4 s";
}

// Back from the route: the map returns to the screen and the card reopens on the destination.
TEST_F(MapScreenModule, BackFromTheRouteTheMapReturnsAndTheCardReopensOnTheDestination) {
    ASSERT_NO_FATAL_FAILURE(standIndoors());
    ASSERT_NE(tapMarker(), nullptr);
    auto* preview = openRoutePreview();
    ASSERT_NE(preview, nullptr);
    start(*preview);
    settle(4.5);
    onMain([&] { navigation->popViewController(false); });
    settle(2);
    ASSERT_NE(mapOf(*screen), nullptr);
    auto* box = shownBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->currentPois().front()->idPoi(), poi->idPoi());
    picture("module-10-back-from-route");
}

// A long press on the user's dot slides the position-sharing card in with the user's building and
// floor; its close removes it.
TEST_F(MapScreenModule, ALongPressOnTheUsersDotSlidesTheSharingCardInWhoseCloseRemovesIt) {
    ASSERT_NO_FATAL_FAILURE(standIndoors());
    const auto userPosition = *processLocationService()->userPosition();
    onMain([&] {
        platform::NotificationCenter::defaultCenter().post(
            DrawBlueDot::LongPressDetect, nullptr, {{"location", platform::Value(userPosition.toJson().dump())}});
    });
    settle(1);
    auto* sharing = shareCard();
    ASSERT_NE(sharing, nullptr);
    const auto building = DataManager::shared().crtAirport()->buildingFrom(poi->building());
    const auto levelName = building->levelFrom(poi->level())->name().value_or("");
    EXPECT_EQ(sharing->titleLabel->text(), platform::localized("My location"));
    EXPECT_EQ(sharing->subtitleLabel->text(),
              building->name().value_or("") + ". " + platform::localized("Floor") + " " + levelName);
    EXPECT_LE(sharing->view()->frame().maxY(), screen->view()->bounds().maxY()) << "slid in";
    picture("module-11-share-position");
    EXPECT_TRUE(tapLabel(platform::localized("close")));
    settle(1);
    EXPECT_EQ(shareCard(), nullptr);
}

// A parking spot opens alone in a new card, which the next marker tap replaces with the POIs'.
TEST_F(MapScreenModule, AParkingSpotOpensAloneInANewCardWhichTheNextMarkerTapReplaces) {
    ASSERT_NO_FATAL_FAILURE(standIndoors());
    const auto parking = CustomLocation::withParams({{"lon", std::to_string(lon)},
                                                     {"lat", std::to_string(lat)},
                                                     {"bid", std::to_string(poi->building())},
                                                     {"lid", std::to_string(poi->level())}});
    ASSERT_TRUE(parking);
    // As the module hands the screen a link's position: no finger on this screen.
    onMain([&] { screen->openCustomLocation(std::make_shared<CustomLocation>(*parking)); });
    settle(1);
    const auto customBox = boxChild();
    ASSERT_NE(customBox, nullptr);
    ASSERT_EQ(customBox->currentPois().size(), 1u);
    EXPECT_NE(dynamic_cast<const CustomLocation*>(customBox->currentPois().front().get()), nullptr)
        << "the spot alone in the card";
    picture("module-12-shared-position-card");
    // The marker's tap as the map hands it (markers are drawn, not views).
    onMain([&] {
        screen->poiClicked(poi->idPoi(), std::make_shared<platform::NTMarker>(platform::NTMapPos(0, 0), nullptr),
                           "map");
    });
    settle(1);
    const auto storedBox = boxChild();
    ASSERT_NE(storedBox, nullptr);
    ASSERT_NE(storedBox, customBox) << "a new card for the stored POIs";
    EXPECT_EQ(customBox->parent(), nullptr) << "the spot's card left the screen";
    ASSERT_FALSE(storedBox->currentPois().empty());
    EXPECT_EQ(dynamic_cast<const CustomLocation*>(storedBox->currentPois().front().get()), nullptr);
    EXPECT_EQ(storedBox->currentPois().front()->idPoi(), poi->idPoi());
}

// A saved outdoor-to-indoor transition resumes when the screen shows again: the invitation follows
// the banner from outside the airport to inside it, and a good indoor fix offers the route, whose
// button resumes the route: the preview to the destination with the navigation screen on top.
TEST_F(MapScreenModule, ASavedTransitionResumesInTheInvitationWhoseButtonResumesTheRoute) {
    ASSERT_NO_FATAL_FAILURE(standIndoors());
    OutdoorTransitionManager transition({*poi->idPoiText()}, "TEST", secondsSinceReferenceDate(), lon, lat,
                                        poi->level(), "F7826DA6-4FA2-4E98-8024-BC5B71E0893E");
    ASSERT_TRUE(transition.save());
    feed(lon, lat - 0.05, "-1", "-1", 0, true);
    reappear();
    auto* invitation = dynamic_cast<PMRFirstLaunchVController*>(navigation->presentedViewController());
    ASSERT_NE(invitation, nullptr) << "the invitation over the map screen";
    EXPECT_EQ(invitation->state().kind, PMRFirstLaunchVController::State::Kind::locationOut);
    // The invitation's title and text are inked, dark on its white card.
    const auto outside = picture("module-13-transition-outside");
    onMain([&] {
        EXPECT_EQ(invitation->titleLabel->attributedText().string(),
                  platform::localized("You are outside the airport"));
        const std::vector<const platform::ui::View*> texts{invitation->titleLabel.get(), invitation->textView.get()};
        for (const auto* text : texts) {
            EXPECT_TRUE(outside.showsDarkText(text->convert(text->bounds(), window.get()), 200));
        }
    });
    feed(lon, lat, sample.kitBuildingId, "999999", 1);
    settle();
    EXPECT_EQ(invitation->state().kind, PMRFirstLaunchVController::State::Kind::locationInSide);
    feed(lon + 0.0002, lat, sample.kitBuildingId, kitFloor, 1);
    settle(2);
    ASSERT_EQ(navigation->presentedViewController(), invitation);
    EXPECT_EQ(invitation->state().kind, PMRFirstLaunchVController::State::Kind::locationIndoor);
    EXPECT_FALSE(OutdoorTransitionManager::currentSaved()) << "the transition ends once its route is offered";
    picture("module-14-transition-resume-route");
    EXPECT_TRUE(tapText(platform::localized("Resume route")));
    settle(2);
    // Read on the main queue, where the screens are released.
    bool guidanceOnTop = false;
    PreRouteViewController* preview = nullptr;
    onMain([&] {
        const auto stack = navigation->viewControllers();
        guidanceOnTop = stack.size() >= 3 && dynamic_cast<RouteViewController*>(stack.back().get());
        preview = stack.size() >= 2 ? dynamic_cast<PreRouteViewController*>(stack[stack.size() - 2].get()) : nullptr;
    });
    EXPECT_TRUE(guidanceOnTop) << "the navigation screen on top";
    ASSERT_NE(preview, nullptr) << "the route preview under it";
    ASSERT_FALSE(preview->listOfpois.empty());
    EXPECT_EQ(preview->listOfpois.back()->idPoi(), poi->idPoi());
    EXPECT_EQ(mapOf(*screen), nullptr);
    picture("module-15-transition-route-preview");
}

}  // namespace
}  // namespace palvexa
