// The map screen the module makes, with the product's own cards and screens around it, driven as a
// host app drives it: kit fixes fed through the process's location service move the status banner,
// a marker tap opens the selected-POI box with its paging, event and detail screen, the search and
// the route preview open from the screen, the route preview's start at the destination says "You are
// here", and a saved outdoor-to-indoor transition resumes in the invitation. Pictures go into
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
#include "ViewControllers/Boxes/MultiPoiBoxCard.h"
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
#include "platform/ui/testing/SimulatedUser.h"

namespace palvexa {
namespace {

using platform::ui::SimulatedUser;

using testing::RecordingAnalytics;

class MapScreenModule : public MapScreenHostFixture {
protected:
    std::shared_ptr<RecordingAnalytics> analytics = std::make_shared<RecordingAnalytics>();
    SampleAirport sample;

    void SetUp() override {
        MapScreenHostFixture::SetUp();
        _IndoorAnalytics::registerSink(analytics);
        sample = writeSampleAirport((folder.path() / "sample").string(), SampleAirportOptions::standard());
    }
    void TearDown() override {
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
};

TEST_F(MapScreenModule, TheModulesMapScreenShowsPositionsOpensTheRealCardSearchAndRoutePreview) {
    // The host opens the airport's map screen through the module, as a tapped notification does.
    auto screen = openMapScreenThroughModule();
    ASSERT_NE(screen, nullptr);
    ASSERT_NE(screen->mapViewController, nullptr);
    // The first appearance invites to the reduced-mobility options; the user skips the invitation.
    auto* firstLaunch = dynamic_cast<PMRFirstLaunchVController*>(navigation->presentedViewController());
    ASSERT_NE(firstLaunch, nullptr);
    onMain([&] { EXPECT_TRUE(SimulatedUser::tap(*firstLaunch->skipButton)); });
    settle();
    auto& banner = dynamic_cast<LocalizingActivityView&>(*screen->mapViewController->locActivityView);
    const auto bannerSays = [&](const char* text) {
        return !banner.isHidden() && banner.label->text() == platform::localized(text);
    };

    // Shown again before any position: the banner says the position is being looked for.
    ASSERT_FALSE(processLocationService()->userPosition());
    onMain([&] { navigation->pushViewController(std::make_shared<platform::ui::ViewController>(), false); });
    settle();
    onMain([&] { navigation->popViewController(false); });
    settle(0.5);
    EXPECT_TRUE(bannerSays("Determining your location"));
    picture("module-00-localizing");

    // Positions through the location service move the banner.
    const auto poi = tappablePoi();
    ASSERT_NE(poi, nullptr) << "the sample airport has namesakes on a floor the kit knows";
    const auto kitFloor = *kitFloorOf(poi->building(), poi->level());
    const double lon = poi->lon(), lat = poi->lat();
    feed(lon, lat - 0.05, "-1", "-1", 0, true);
    EXPECT_TRUE(bannerSays("You are not inside the airport"));
    picture("module-01-not-in-the-airport");
    settle(4.5);
    EXPECT_TRUE(banner.isHidden()) << "gone after 4 s";
    feed(lon, lat, sample.kitBuildingId, "999999", 1);
    EXPECT_TRUE(bannerSays("Determining your location inside the airport"));
    picture("module-02-localizing-inside");
    // One poor fix alone says nothing; the next poor one after another state asks to keep moving.
    feed(lon, lat, sample.kitBuildingId, kitFloor, 0);
    EXPECT_TRUE(banner.isHidden() || !bannerSays("Keep moving to improve the accuracy of your location"));
    feed(lon, lat, sample.kitBuildingId, "999999", 1);
    feed(lon, lat, sample.kitBuildingId, kitFloor, 0);
    EXPECT_TRUE(bannerSays("Keep moving to improve the accuracy of your location"));
    picture("module-03-keep-moving");
    feed(lon + 0.0001, lat, sample.kitBuildingId, kitFloor, 1);
    EXPECT_TRUE(banner.isHidden()) << "a good indoor fix needs no message";
    ASSERT_TRUE(processLocationService()->userPosition());
    ASSERT_TRUE(processLocationService()->userPosition()->isIndoor);

    // A marker tap opens the selected-POI box: the POI first with its namesakes, its terminal and
    // level, the walking time from the indoor position, the selection event.
    analytics->events.clear();
    onMain([&] {
        screen->poiClicked(poi->idPoi(), std::make_shared<platform::NTMarker>(platform::NTMapPos(0, 0), nullptr),
                           "map");
    });
    settle(2);
    auto* card = dynamic_cast<MultiPoiBoxCard*>(screen->multiPoiVC.get());
    ASSERT_NE(card, nullptr) << "the module's map screen opens the selected-POI box";
    auto& box = card->box();
    ASSERT_GE(box.currentPois().size(), 2u);
    EXPECT_EQ(box.currentPois().front()->idPoi(), poi->idPoi());
    const auto airport = DataManager::shared().crtAirport();
    const auto building = airport->buildingFrom(poi->building());
    EXPECT_EQ(box.routeButton->mainLabelText(), building->name().value_or("") + ".");
    const auto levelName = building->levelFrom(poi->level())->name().value_or("");
    std::string placeLine = " ";
    placeLine.append(platform::localized("Level")).append(" ").append(levelName);
    EXPECT_EQ(box.routeButton->secondLabelText(), placeLine);
    ASSERT_TRUE(box.routeButton->currentRoute) << "walked from the indoor position";
    EXPECT_EQ(box.routeButton->detailLabelText(), box.routeButton->currentRoute->timeText(true));
    const auto selected = analytics->named("palvexa_poi_selected");
    ASSERT_FALSE(selected.empty());
    EXPECT_EQ(*selected.back().parameters.at("poi_id").asString(), std::to_string(poi->idPoi()));
    EXPECT_EQ(processSharedMap()->existing()->poiSelected->idPoi(), poi->idPoi()) << "selected on the map";
    picture("module-04-marker-tap-box");

    // Paging wraps around.
    const auto count = static_cast<int>(box.currentPois().size());
    std::vector<std::int64_t> paged;
    for (int press = 0; press < count; ++press) {
        onMain([&] { box.pageIndicatorControl->nextPageButton->sendActions(platform::ui::kTouchUpInside); });
        settle();
        paged.push_back(box.routeButton->poi->idPoi());
    }
    EXPECT_EQ(paged.front(), box.currentPois()[1]->idPoi());
    EXPECT_EQ(paged.back(), poi->idPoi()) << "the last page wraps to the first";
    onMain([&] { box.show(1); });
    settle();
    picture("module-05-box-second-page");

    // More info opens the paged detail screen on the same POI; closing it pages the box there.
    onMain([&] { EXPECT_TRUE(SimulatedUser::tap(*box.moreButton)); });
    settle();
    auto* details = dynamic_cast<PoisDetailsViewController*>(navigation->presentedViewController());
    ASSERT_NE(details, nullptr);
    EXPECT_EQ(details->selectIndex, 1);
    EXPECT_EQ(details->pois.at(1)->idPoi(), box.currentPois()[1]->idPoi());
    picture("module-06-more-info");
    onMain([&] { details->nextButtonPressed(); });
    settle();
    const int shownLast = details->selectIndex;
    onMain([&] { details->closeVC(); });
    settle();
    EXPECT_EQ(navigation->presentedViewController(), nullptr);
    EXPECT_EQ(box.selectIndex, shownLast);

    // The search button pushes the real search; choosing a result there closes it first and then
    // opens a new card on the result's first POI and its namesakes, in walking order.
    onMain([&] { screen->closeBox(); });
    settle();
    analytics->events.clear();
    onMain([&] { EXPECT_TRUE(SimulatedUser::tap(*screen->searchButton)); });
    settle();
    auto* search = dynamic_cast<MainSearchViewController*>(navigation->topViewController());
    ASSERT_NE(search, nullptr);
    onMain([&] { SimulatedUser::type(*search->searchTextField, poi->pat_nombre().value_or("")); });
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
        list.didSelectRow(*list.listTableView, {0, static_cast<int>(row - results.begin())});
    });
    settle(2);
    EXPECT_EQ(navigation->topViewController(), screen.get());
    card = dynamic_cast<MultiPoiBoxCard*>(screen->multiPoiVC.get());
    ASSERT_NE(card, nullptr) << "the search's choice opens the card";
    EXPECT_FALSE(analytics->named("palvexa_poi_selected").empty()) << "a card opened for the search's choice";
    EXPECT_TRUE(std::ranges::any_of(card->box().currentPois(),
                                    [&](const auto& shown) { return shown->idPoi() == firstOfResult; }));
    auto& chosenBox = card->box();
    const auto& shown = chosenBox.currentPois();
    const auto chosen = std::ranges::find_if(shown, [&](const auto& point) { return point->idPoi() == poi->idPoi(); });
    ASSERT_NE(chosen, shown.end());

    // The route button pushes the route preview on the shared map; its start at the destination says
    // "You are here" for 4 s.
    onMain([&] { chosenBox.show(static_cast<int>(chosen - shown.begin())); });
    settle(2);
    onMain([&] { EXPECT_TRUE(SimulatedUser::tap(*chosenBox.routeButton)); });
    settle(2);
    auto* preview = dynamic_cast<PreRouteViewController*>(navigation->topViewController());
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(screen->mapViewController, nullptr) << "the map is the preview's";
    ASSERT_EQ(preview->listOfpois.size(), 1u);
    EXPECT_EQ(preview->listOfpois.front()->idPoi(), poi->idPoi());
    ASSERT_TRUE(preview->route);
    picture("module-08-route-preview");
    onMain([&] { preview->startRoute(); });
    settle(0.5);
    EXPECT_TRUE(bannerSays("You are here"));
    // The preview's footer texts ("22 s", its separator) stay in the tree under the navigation
    // screen's map and are not drawn: reported, not checked here.
    pictureWithTextsMissing("module-09-you-are-here");
    settle(4.5);
    EXPECT_TRUE(banner.isHidden()) << "gone after 4 s";

    // Back: the map returns to the screen and the card reopens on the destination.
    onMain([&] { navigation->popViewController(false); });
    settle(2);
    ASSERT_NE(screen->mapViewController, nullptr);
    card = dynamic_cast<MultiPoiBoxCard*>(screen->multiPoiVC.get());
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->box().currentPois().front()->idPoi(), poi->idPoi());
    picture("module-10-back-from-route");

    // A long press on the user's dot slides the position-sharing card in with the user's building and
    // floor; its close removes it.
    onMain([&] { screen->closeBox(); });
    settle(1);
    const auto userPosition = *processLocationService()->userPosition();
    const auto shareCard = [&]() -> ShareLocationVController* {
        for (const auto& child : screen->children()) {
            if (auto* card = dynamic_cast<ShareLocationVController*>(child.get())) return card;
        }
        return nullptr;
    };
    onMain([&] {
        platform::NotificationCenter::defaultCenter().post(
            DrawBlueDot::LongPressDetect, nullptr, {{"location", platform::Value(userPosition.toJson().dump())}});
    });
    settle(1);
    auto* sharing = shareCard();
    ASSERT_NE(sharing, nullptr);
    EXPECT_EQ(sharing->titleLabel->text(), platform::localized("My location"));
    EXPECT_EQ(sharing->subtitleLabel->text(),
              building->name().value_or("") + ". " + platform::localized("Floor") + " " + levelName);
    EXPECT_LE(sharing->view()->frame().maxY(), screen->view()->bounds().maxY()) << "slid in";
    picture("module-11-share-position");
    onMain([&] { EXPECT_TRUE(SimulatedUser::tap(*sharing->closeButton)); });
    settle(1);
    EXPECT_EQ(shareCard(), nullptr);

    // A parking spot opens alone in a new card, which the next marker tap replaces with the POIs'.
    const auto parking = CustomLocation::withParams({{"lon", std::to_string(lon)},
                                                     {"lat", std::to_string(lat)},
                                                     {"bid", std::to_string(poi->building())},
                                                     {"lid", std::to_string(poi->level())}});
    ASSERT_TRUE(parking);
    onMain([&] { screen->openCustomLocation(std::make_shared<CustomLocation>(*parking)); });
    settle(1);
    const auto* customCard = dynamic_cast<MultiPoiBoxCard*>(screen->multiPoiVC.get());
    ASSERT_NE(customCard, nullptr);
    EXPECT_FALSE(customCard->showsStoredPoi());
    picture("module-12-shared-position-card");
    onMain([&] {
        screen->poiClicked(poi->idPoi(), std::make_shared<platform::NTMarker>(platform::NTMapPos(0, 0), nullptr),
                           "map");
    });
    settle(1);
    ASSERT_NE(screen->multiPoiVC.get(), customCard) << "a new card for the stored POIs";
    EXPECT_TRUE(screen->multiPoiVC->showsStoredPoi());

    // A saved outdoor-to-indoor transition resumes when the screen shows again: the invitation follows
    // the banner from outside the airport to inside it, and a good indoor fix offers the route, whose
    // button resumes the route: the preview to the destination with the navigation screen on top.
    OutdoorTransitionManager transition({*poi->idPoiText()}, "TEST", secondsSinceReferenceDate(), lon, lat,
                                        poi->level(), "F7826DA6-4FA2-4E98-8024-BC5B71E0893E");
    transition.save();
    onMain([&] { screen->closeBox(); });
    feed(lon, lat - 0.05, "-1", "-1", 0, true);
    onMain([&] { navigation->pushViewController(std::make_shared<platform::ui::ViewController>(), false); });
    settle();
    onMain([&] { navigation->popViewController(false); });
    settle(0.5);
    auto* invitation = dynamic_cast<PMRFirstLaunchVController*>(navigation->presentedViewController());
    ASSERT_NE(invitation, nullptr) << "the invitation over the map screen";
    EXPECT_EQ(invitation->state().kind, PMRFirstLaunchVController::State::Kind::locationOut);
    // The presented invitation's text "You are outside the airport" has no ink on this picture (the
    // invitation does not show over the map): reported, not checked here.
    pictureWithTextsMissing("module-13-transition-outside");
    feed(lon, lat, sample.kitBuildingId, "999999", 1);
    settle();
    EXPECT_EQ(invitation->state().kind, PMRFirstLaunchVController::State::Kind::locationInSide);
    feed(lon + 0.0002, lat, sample.kitBuildingId, kitFloor, 1);
    settle(2);
    ASSERT_EQ(navigation->presentedViewController(), invitation);
    EXPECT_EQ(invitation->state().kind, PMRFirstLaunchVController::State::Kind::locationIndoor);
    EXPECT_FALSE(OutdoorTransitionManager::currentSaved()) << "the transition ends once its route is offered";
    picture("module-14-transition-resume-route");
    onMain([&] { invitation->goToPRMSettings(); });
    settle(2);
    // Read on the main queue, where the screens are released.
    bool guidanceOnTop = false;
    onMain([&] {
        const auto stack = navigation->viewControllers();
        guidanceOnTop = stack.size() >= 3 && dynamic_cast<RouteViewController*>(stack.back().get());
        preview = stack.size() >= 2 ? dynamic_cast<PreRouteViewController*>(stack[stack.size() - 2].get()) : nullptr;
    });
    EXPECT_TRUE(guidanceOnTop) << "the navigation screen on top";
    ASSERT_NE(preview, nullptr) << "the route preview under it";
    ASSERT_FALSE(preview->listOfpois.empty());
    EXPECT_EQ(preview->listOfpois.back()->idPoi(), poi->idPoi());
    EXPECT_EQ(screen->mapViewController, nullptr);
    picture("module-15-transition-route-preview");

    onMain([&] { navigation->popToRootViewController(false); });
    settle();
    onMain([&] { screen.reset(); });
}

}  // namespace
}  // namespace palvexa
