// The selected-POI box over a screen standing in for the map screen, on the stored sample airport
// with its navigation graph, on virtual time: where the shown POI is and the walking time from an
// indoor user, paging that wraps around, the selection event, more info and its way back, and the
// route button cleared for a point the airport does not know, and a parking spot's deletion.
// Pictures go to pictures/search/.
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>

#include <gtest/gtest.h>

#include "RecordingAnalytics.h"
#include "Analytics/_IndoorAnalytics.h"
#include "Common/ReadApiSettings.h"
#include "Model/DataManager.h"
#include "Model/_Airport.h"
#include "Model/_Building.h"
#include "Model/_Level.h"
#include "Model/_Poi.h"
#include "SampleRoutePlaces.h"
#include "StandingUser.h"
#include "StoredSampleAirport.h"
#include "WrittenSampleAirport.h"
#include "Model/Other Models/CustomLocation.h"
#include "Model/Other Models/FormRecords.h"
#include "ViewControllers/Boxes/MultiPoiBoxCard.h"
#include "ViewControllers/Boxes/MultiPoiBoxVController.h"
#include "ViewControllers/Boxes/PoiDetailsForBox.h"
#include "ViewControllers/CustomAlertViewController/CustomAlertViewController.h"
#include "ViewControllers/Map/ProtocolsAndAux/StoredMapPoints.h"
#include "platform/ui/testing/PictureProbes.h"
#include "platform/foundation/FileLocations.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/store/FetchRequest.h"
#include "platform/testing/PicturesFolder.h"
#include "platform/testing/ScratchFolder.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/LayoutConstraint.h"
#include "platform/ui/ViewRenderer.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/testing/ShownViews.h"
#include "platform/ui/testing/SimulatedUser.h"
#include "platform/ui/testing/UiTestSupport.h"

namespace palvexa {
namespace {

using platform::Value;

using platform::ui::ShownViews;
using platform::ui::SimulatedUser;
using testing::RecordingAnalytics;

// The shared map as the box reaches it: the selected ids in order, 0 for each unselection.
class RecordingMap : public BoxMap {
public:
    void selectPoi(std::shared_ptr<const MapPoint> poi) override { calls.push_back(poi->idPoi()); }
    void unselectingPoi() override { calls.push_back(0); }
    std::vector<std::int64_t> calls;
};

// The paged detail screen as the box opens it, recording what it is handed.
class RecordingDetails : public BoxPoiDetails {
public:
    std::shared_ptr<platform::ui::ViewController> viewController() override { return screen; }
    void setPageIndicatorHidden(bool hidden) override { indicatorHidden = hidden; }
    void showPage(int index) override { shownPage = index; }
    void setGoToRouteAction(std::function<void(RouteButton&)> action) override { goToRoute = std::move(action); }
    void copyRouteButtonTexts(const RouteButton&) override {}
    void setClosedAction(std::function<void(int)> action) override { closed = std::move(action); }

    std::shared_ptr<platform::ui::ViewController> screen = std::make_shared<platform::ui::ViewController>();
    MapPoints pois;
    std::optional<bool> indicatorHidden;
    std::optional<int> shownPage;
    std::function<void(RouteButton&)> goToRoute;
    std::function<void(int)> closed;
};

// Whoever opened the box, recording what the box tells it.
class RecordingOpener : public MultiPoiBoxOpener {
public:
    void boxClosed() override { ++closes; }
    void routeRequested(RouteButton& button) override { routedTo.push_back(button.poi->idPoi()); }
    void poiSelected(std::shared_ptr<const MapPoint> point) override { selected.push_back(point->idPoi()); }
    int closes = 0;
    std::vector<std::int64_t> routedTo;
    std::vector<std::int64_t> selected;
};

// The map screen's part: a grey map whose visible part ends where the card begins.
class MapScreen : public CanShowMap {
public:
    void loadView() override {
        using namespace platform::ui;
        auto root = std::make_shared<View>(Screen::main().bounds());
        root->setBackgroundColor(Color::rgb255(200, 205, 210));
        visible_->setTranslatesAutoresizingMaskIntoConstraints(false);
        root->addSubview(visible_);
        auto bottom = visible_->bottomAnchor().constraintEqualTo(root->bottomAnchor());
        bottom->setPriority(kPriorityDefaultLow);
        LayoutConstraint::activate({visible_->topAnchor().constraintEqualTo(root->topAnchor()),
                                    visible_->leadingAnchor().constraintEqualTo(root->leadingAnchor()),
                                    visible_->trailingAnchor().constraintEqualTo(root->trailingAnchor()), bottom});
        setView(root);
    }
    platform::ui::View& visibleMapContainer() override { return *visible_; }

private:
    std::shared_ptr<platform::ui::View> visible_ = std::make_shared<platform::ui::View>();
};

// A point the open airport has no building for.
struct NowherePoint final : MapPoint {
    double lon() const override { return 0; }
    double lat() const override { return 0; }
    std::int64_t level() const override { return 1; }
    std::int64_t idPoi() const override { return 999'999; }
    std::optional<std::string> pat_nombre() const override { return "Nowhere"; }
    std::int64_t building() const override { return 424'242; }
    bool routable() const override { return true; }
    std::shared_ptr<platform::NTMarkerStyle> poiStyle() const override { return nullptr; }
    std::shared_ptr<platform::NTMarkerStyle> poiSelectionStyle(std::int32_t) const override { return nullptr; }
};

class MultiPoiBoxTest : public platform::ui::UiTest {
protected:
    ClosedReadApi readApi;
    platform::testing::ScratchFolder scratch;  // the app's files, before the store is made
    testing::StoredSampleAirport stored{writtenAirport()};
    std::shared_ptr<RecordingAnalytics> analytics = std::make_shared<RecordingAnalytics>();
    std::shared_ptr<RecordingMap> map = std::make_shared<RecordingMap>();
    std::vector<std::shared_ptr<RecordingDetails>> details;
    RecordingOpener opener;
    std::optional<InLocation> userPosition;
    std::shared_ptr<MapScreen> screen = std::make_shared<MapScreen>();
    std::shared_ptr<_Airport> airport;
    MapPoints samePlace;  // three POIs of one building and level, by id

    void SetUp() override {
        _IndoorAnalytics::registerSink(analytics);
        SampleRoutePlaces::writeAirportFolder(platform::FileLocations::libraryFolder() / writtenAirport().icao,
                                              writtenAirport(), scratch.path());
        airport = stored.openAsCurrent();
        executor.advanceBy(0);
        auto& view = *stored.manager->container().viewContext();
        samePlace = threeNamedPoisOnOneLevel(view);
        ASSERT_EQ(samePlace.size(), 3u);
        show(screen);
    }
    void TearDown() override { _IndoorAnalytics::registerSink(nullptr); }

    MapPoints threeNamedPoisOnOneLevel(platform::ManagedObjectContext& view) {
        const auto pois = view.fetch(platform::FetchRequest<_Poi>{
            _Poi::entityName, platform::key("icao") == writtenAirport().icao, {{"idPoi", true}}});
        std::map<std::pair<std::int64_t, std::int64_t>, MapPoints> byPlace;
        for (const auto& poi : *pois) {
            auto point = std::make_shared<PoiInMap>(*poi);
            if (!point->pat_nombre() || !airport->buildingFrom(point->building())) continue;
            auto& list = byPlace[{point->building(), point->level()}];
            if (list.size() < 3) list.push_back(point);
        }
        for (const auto& [place, list] : byPlace) {
            if (list.size() == 3) return list;
        }
        return {};
    }

    MultiPoiBoxNeighbours recordingNeighbours() {
        MultiPoiBoxNeighbours neighbours;
        neighbours.dataManager = stored.manager;
        neighbours.userPosition = [this] { return userPosition; };
        neighbours.sharedMap = [this] { return map; };
        neighbours.makePoiDetails = [this](const MapPoints& pois) {
            details.push_back(std::make_shared<RecordingDetails>());
            details.back()->pois = pois;
            return details.back();
        };
        neighbours.routeSources.openAirport = [this] { return stored.manager->crtAirport(); };
        neighbours.routeSources.openAirportControls = [] { return std::nullopt; };
        neighbours.routeSources.userPosition = [this] { return userPosition; };
        return neighbours;
    }
    std::shared_ptr<MultiPoiBoxVController> makeBox() {
        auto neighbours = recordingNeighbours();
        neighbours.opener = &opener;
        auto box = std::make_shared<MultiPoiBoxVController>(std::move(neighbours));
        box->addToViewController(*screen);
        return box;
    }

    // As the map screen shows a marker tap: the list, the tapped POI first, then the card.
    void markerTap(MultiPoiBoxVController& box, const MapPoints& pois) {
        box.setPois(pois);
        box.reorder(pois.front());
        box.open();
        executor.advanceBy(1);
        window->layoutIfNeeded();
    }

    std::string buildingName(const MapPoint& point) const {
        return airport->buildingFrom(point.building())->name().value_or("");
    }
    std::string levelName(const MapPoint& point) const {
        return airport->buildingFrom(point.building())->levelFrom(point.level())->name().value_or("");
    }
    std::vector<std::shared_ptr<_Poi>> storedPois(const MapPoints& points) const {
        std::vector<std::shared_ptr<_Poi>> pois;
        auto& view = *stored.manager->container().viewContext();
        for (const auto& point : points) {
            pois.push_back(
                view.fetch(platform::FetchRequest<_Poi>{_Poi::entityName, platform::key("idPoi") == point->idPoi(), {}})
                    ->front());
        }
        return pois;
    }
    void picture(const std::string& name) {
        window->layoutIfNeeded();
        platform::ui::checkedPicture(*window, platform::testing::picturesFolder("search") / (name + ".png"));
    }
};

TEST_F(MultiPoiBoxTest, AMarkerTapShowsTheTerminalLevelAndWalkingTimeFromAnIndoorUser) {
    ASSERT_TRUE(airport->hasGraph());
    userPosition = testing::indoorBeside(*samePlace[0]);
    const auto box = makeBox();
    markerTap(*box, samePlace);

    EXPECT_EQ(box->currentPois().front()->idPoi(), samePlace[0]->idPoi()) << "the tapped POI stays first";
    EXPECT_EQ(box->routeButton->mainLabelText(), buildingName(*samePlace[0]) + ".");
    EXPECT_EQ(box->routeButton->secondLabelText(), " Level " + levelName(*samePlace[0]));
    ASSERT_TRUE(box->routeButton->currentRoute) << "walked from the user's indoor position";
    EXPECT_EQ(box->routeButton->detailLabelText(), box->routeButton->currentRoute->timeText(true));
    EXPECT_EQ(box->routeButton->poi->idPoi(), samePlace[0]->idPoi());
    EXPECT_FALSE(box->pageIndicatorControl->isHidden());
    EXPECT_EQ(box->pageIndicatorControl->numberOfPages, 3);
    EXPECT_EQ(map->calls.back(), samePlace[0]->idPoi()) << "selected on the map";

    const auto selected = analytics->named("palvexa_poi_selected");
    ASSERT_FALSE(selected.empty());
    const auto& parameters = selected.back().parameters;
    EXPECT_EQ(*parameters.at("eventCategory").asString(), "mapa");
    EXPECT_EQ(*parameters.at("eventAction").asString(), "clic");
    EXPECT_EQ(*parameters.at("icao").asString(), writtenAirport().icao);
    EXPECT_EQ(*parameters.at("poi_id").asString(), std::to_string(samePlace[0]->idPoi()));
    EXPECT_EQ(*parameters.at("poi_bid").asInteger(), samePlace[0]->building());
    EXPECT_EQ(*parameters.at("poi_flid").asInteger(), samePlace[0]->level());
    picture("box-marker-tap");
}

TEST_F(MultiPoiBoxTest, WithoutAnIndoorPositionNoWalkingTimeIsComputed) {
    auto outdoors = testing::indoorBeside(*samePlace[0]);
    outdoors.isIndoor = false;
    for (const auto& position : {std::optional<InLocation>{}, std::optional<InLocation>{outdoors}}) {
        userPosition = position;
        const auto box = makeBox();
        markerTap(*box, samePlace);
        EXPECT_FALSE(box->routeButton->currentRoute);
        EXPECT_EQ(box->routeButton->detailLabelText(), std::nullopt);
        EXPECT_TRUE(box->routes.empty());
        EXPECT_TRUE(box->routeButton->isEnabled()) << "the airport has a graph";
        box->removeFromParent();
    }
}

TEST_F(MultiPoiBoxTest, TheNextButtonPagesAroundAndATapOnAShownPoiPagesWithoutANewEvent) {
    const auto box = makeBox();
    markerTap(*box, samePlace);
    const auto events = analytics->named("palvexa_poi_selected").size();
    const auto order = box->currentPois();

    std::vector<std::int64_t> selected;
    for (int press = 0; press < 3; ++press) {
        EXPECT_TRUE(SimulatedUser::tap(*box->pageIndicatorControl->nextPageButton));
        executor.advanceBy(1);
        window->layoutIfNeeded();
        selected.push_back(box->routeButton->poi->idPoi());
        if (press == 1) picture("box-third-page");
    }
    EXPECT_EQ(selected, (std::vector<std::int64_t>{order[1]->idPoi(), order[2]->idPoi(), order[0]->idPoi()}));
    EXPECT_EQ(box->pageIndicatorControl->currentPage, 0) << "the last page wraps to the first";

    box->setPois({order[2]});
    executor.advanceBy(1);
    EXPECT_EQ(box->selectIndex, 2);
    EXPECT_EQ(box->currentPois().size(), 3u) << "the list and its order stay";
    EXPECT_EQ(analytics->named("palvexa_poi_selected").size(), events);
}

TEST_F(MultiPoiBoxTest, SwipedCardsSelectTheCardTheyComeToRestOnAsTheIndicatorFollowsThem) {
    const auto box = makeBox();
    markerTap(*box, samePlace);
    const auto order = box->currentPois();
    auto& cards = *box->poisCollectionView;
    const double page = cards.bounds().size.width;
    ASSERT_GT(page, 0);

    // A flick past the middle of the second card: it is selected once the cards come to rest.
    cards.flick({page * 0.6, 0});
    EXPECT_TRUE(box->closeButton->isHidden()) << "while the cards move";
    EXPECT_EQ(box->routeButton->poi->idPoi(), order[0]->idPoi());
    executor.advanceBy(1);
    EXPECT_EQ(cards.contentOffset().x, page);
    EXPECT_FALSE(box->closeButton->isHidden());
    EXPECT_EQ(box->pageIndicatorControl->currentPage, 1);
    EXPECT_EQ(box->routeButton->poi->idPoi(), order[1]->idPoi());

    // Half way to the third card and back: the third card leaves, and the indicator and the
    // selection return to the second.
    cards.drag({page * 1.5, 0});
    EXPECT_EQ(box->routeButton->poi->idPoi(), order[2]->idPoi()) << "the third card came into view";
    cards.drag({page, 0});
    executor.advanceBy(1);
    window->layoutIfNeeded();
    EXPECT_EQ(box->pageIndicatorControl->currentPage, 1);
    EXPECT_EQ(box->routeButton->poi->idPoi(), order[1]->idPoi());
    EXPECT_EQ(box->routeButton->mainLabelText(), buildingName(*order[1]) + ".");
    picture("box-swiped-back-to-second");
}

TEST_F(MultiPoiBoxTest, MoreInfoOpensTheDetailsOnTheShownPoiAndClosingThemPagesTheBox) {
    const auto box = makeBox();
    markerTap(*box, samePlace);
    box->show(1);
    executor.advanceBy(1);
    window->layoutIfNeeded();

    ASSERT_TRUE(SimulatedUser::tap(*box->moreButton));
    executor.advanceBy(1);
    ASSERT_EQ(details.size(), 1u);
    const auto& opened = *details.front();
    EXPECT_EQ(opened.pois.size(), 3u);
    EXPECT_EQ(opened.shownPage, 1) << "on the same POI";
    EXPECT_EQ(opened.indicatorHidden, false);
    EXPECT_EQ(screen->presentedViewController(), opened.screen.get());
    const auto moreInfo = analytics->named("palvexa_poi_moreInfo");
    ASSERT_EQ(moreInfo.size(), 1u);
    EXPECT_EQ(*moreInfo[0].parameters.at("eventCategory").asString(), "buscador");
    EXPECT_EQ(*moreInfo[0].parameters.at("eventAction").asString(), "mas informacion");

    screen->dismiss(false);
    opened.closed(2);
    executor.advanceBy(1);
    EXPECT_EQ(box->selectIndex, 2) << "the box shows the POI the details showed last";
    EXPECT_EQ(map->calls.back(), box->currentPois()[2]->idPoi());
}

TEST_F(MultiPoiBoxTest, AnEmptyListSelectsNothingAndMoreInfoDoesNothing) {
    const auto box = makeBox();
    box->setPois({});
    box->open();
    executor.advanceBy(1);
    EXPECT_FALSE(SimulatedUser::tap(*box->moreButton)) << "no point, no more info to tap";
    executor.advanceBy(1);
    EXPECT_TRUE(map->calls.empty());
    EXPECT_FALSE(box->routeButton->poi);
    EXPECT_TRUE(details.empty());
    EXPECT_TRUE(analytics->events.empty());
}

TEST_F(MultiPoiBoxTest, APointInAnUnknownBuildingClearsThePreviousPlaceTimeAndRoute) {
    userPosition = testing::indoorBeside(*samePlace[0]);
    const auto box = makeBox();
    markerTap(*box, {samePlace[0]});
    ASSERT_TRUE(box->routeButton->currentRoute);
    EXPECT_TRUE(box->pageIndicatorControl->isHidden()) << "one point";
    EXPECT_EQ(box->layCte, 48);

    const auto nowhere = std::make_shared<NowherePoint>();
    box->setPois({nowhere});
    executor.advanceBy(1);
    EXPECT_EQ(box->routeButton->poi, nowhere);
    EXPECT_EQ(box->routeButton->mainLabelText(), std::nullopt);
    EXPECT_EQ(box->routeButton->secondLabelText(), std::nullopt);
    EXPECT_EQ(box->routeButton->detailLabelText(), std::nullopt);
    EXPECT_FALSE(box->routeButton->currentRoute) << "its route button no longer routes to the previous POI";
}

TEST_F(MultiPoiBoxTest, TheCloseRequestClosesTheBoxOnlyWhileItIsOnScreen) {
    const auto box = makeBox();
    markerTap(*box, samePlace);
    platform::NotificationCenter::defaultCenter().post(MultiPoiBoxVController::requestCloseNotification, nullptr, {});
    EXPECT_EQ(opener.closes, 1) << "the opener is told";
    EXPECT_EQ(map->calls.back(), 0) << "the map's selection is cleared";
    box->removeFromParent();
    platform::NotificationCenter::defaultCenter().post(MultiPoiBoxVController::requestCloseNotification, nullptr, {});
    EXPECT_EQ(opener.closes, 1);
}

// The detail screen's route button does what the box's own does: in explore mode it asks the opener
// for a route, in preRoute mode it confirms the POI and closes the box.
TEST_F(MultiPoiBoxTest, TheDetailsRouteButtonRoutesInExploreModeAndConfirmsInPreRouteMode) {
    for (const auto mode : {MultiPoiBoxVController::MapMode::explore, MultiPoiBoxVController::MapMode::preRoute}) {
        opener = {};
        details.clear();
        const auto box = makeBox();
        box->mode = mode;
        markerTap(*box, samePlace);
        window->layoutIfNeeded();
        ASSERT_TRUE(SimulatedUser::tap(*box->moreButton));
        ASSERT_EQ(details.size(), 1u);
        details.front()->goToRoute(*box->routeButton);
        const auto shown = std::vector<std::int64_t>{box->currentPois().front()->idPoi()};
        const bool explore = mode == MultiPoiBoxVController::MapMode::explore;
        EXPECT_EQ(opener.routedTo, explore ? shown : std::vector<std::int64_t>{});
        EXPECT_EQ(opener.selected, explore ? std::vector<std::int64_t>{} : shown);
        EXPECT_EQ(opener.closes, explore ? 0 : 1);
        screen->dismiss(false);
        box->removeFromParent();
    }
}

// The map screen's POI card: stored POIs in, the screen's close and route actions out, and a
// shared position alone in the same box.
TEST_F(MultiPoiBoxTest, TheMapScreensCardShowsStoredPoisOrACustomLocationAndRunsTheScreensActions) {
    struct CardOpener : MapPoiCardOpener {
        void poiCardCloseTapped() override { ++closes; }
        void poiCardRouteTapped(RouteButton& button) override { routedTo.push_back(button.poi->idPoi()); }
        int closes = 0;
        std::vector<std::int64_t> routedTo;
    };
    const auto screenSide = std::make_shared<CardOpener>();
    MultiPoiBoxCard card(*screen, screenSide, recordingNeighbours());
    card.setPois(storedPois(samePlace));
    card.reorder(nullptr);
    card.open();
    executor.advanceBy(1);
    window->layoutIfNeeded();
    std::vector<std::int64_t> shown;
    for (const auto& point : card.box().currentPois()) shown.push_back(point->idPoi());
    EXPECT_EQ(shown, (std::vector<std::int64_t>{samePlace[0]->idPoi(), samePlace[1]->idPoi(), samePlace[2]->idPoi()}));
    EXPECT_TRUE(card.showsStoredPoi());
    EXPECT_EQ(card.routeButton(), card.box().routeButton.get());

    EXPECT_TRUE(SimulatedUser::tap(*card.box().routeButton));
    EXPECT_TRUE(SimulatedUser::tap(*card.box().closeButton));
    EXPECT_EQ(screenSide->closes, 1);
    EXPECT_EQ(screenSide->routedTo, std::vector<std::int64_t>{samePlace[0]->idPoi()});

    const auto shared = CustomLocation::withParams({{"lon", std::to_string(samePlace[0]->lon())},
                                                    {"lat", std::to_string(samePlace[0]->lat())},
                                                    {"bid", std::to_string(samePlace[0]->building())},
                                                    {"lid", std::to_string(samePlace[0]->level())}});
    ASSERT_TRUE(shared);
    card.showCustomLocation(std::make_shared<CustomLocation>(*shared));
    executor.advanceBy(1);
    ASSERT_EQ(card.box().currentPois().size(), 1u);
    EXPECT_EQ(card.box().currentPois().front()->idPoi(), CustomLocation::kSharedLocationId);
    EXPECT_FALSE(card.showsStoredPoi()) << "the map screen replaces such a card for the next POI";
    EXPECT_EQ(map->calls.back(), CustomLocation::kSharedLocationId) << "selected on the map";
    EXPECT_TRUE(card.box().moreButton->isHidden()) << "a custom location has no detail screen";
    EXPECT_FALSE(SimulatedUser::tap(*card.box().moreButton));
    EXPECT_TRUE(details.empty());
    picture("box-shared-position");
    card.removeFromScreen();
    EXPECT_EQ(card.box().parent(), nullptr);
}

// A parking spot's card turns more info into its delete button, which asks first: "Cancel" keeps the
// spot, "Delete" deletes it once and closes the box. Without a way to delete, no button.
TEST_F(MultiPoiBoxTest, TheBoxDeletesAParkingSpotOnlyOnceTheUserConfirms) {
    int deletions = 0;
    auto neighbours = recordingNeighbours();
    neighbours.deleteParkingSpot = [&] { ++deletions; };
    MultiPoiBoxCard card(*screen, {}, std::move(neighbours));
    Form::Position place;
    place.lon = samePlace[0]->lon();
    place.lat = samePlace[0]->lat();
    place.levelId = samePlace[0]->level();
    place.buildingId = samePlace[0]->building();
    place.timeStamp = 1'797'000'000;
    card.showCustomLocation(std::make_shared<CustomLocation>(CustomLocation::withValues({"P1 -1 / 27"}, place)));
    card.open();
    executor.advanceBy(1);
    window->layoutIfNeeded();
    auto& box = card.box();
    auto& button = *box.moreButton;
    EXPECT_FALSE(button.isHidden());
    EXPECT_EQ(button.currentTitle(), std::nullopt);
    // The bin fills a square button.
    EXPECT_EQ(button.contentEdgeInsets(), platform::ui::EdgeInsets{});
    EXPECT_GT(button.frame().size.width, 0);
    EXPECT_DOUBLE_EQ(button.frame().size.width, button.frame().size.height);
    picture("box-parking-spot");

    const auto confirm = [&](const std::string& answer) {
        ASSERT_TRUE(platform::ui::SimulatedUser::tap(button));
        executor.advanceBy(1);
        window->layoutIfNeeded();
        auto* alert = dynamic_cast<CustomAlertViewController*>(screen->presentedViewController());
        ASSERT_NE(alert, nullptr) << "the product's own alert";
        EXPECT_EQ(alert->titleText().text(), "Delete parking spot");
        EXPECT_EQ(alert->messageText().text(), "Are you sure you want to delete de parking spot");
        EXPECT_EQ(alert->icon().image(), nullptr);
        std::vector<CustomAlertAction*> buttons;
        for (const auto& view : alert->stack().arrangedSubviews()) {
            if (auto* button = dynamic_cast<CustomAlertAction*>(view.get())) buttons.push_back(button);
        }
        ASSERT_EQ(buttons.size(), 2u);
        auto* remove = buttons[0];
        auto* cancel = buttons[1];
        EXPECT_EQ(remove->currentTitle(), "Delete");
        EXPECT_EQ(cancel->currentTitle(), "Cancel");
        EXPECT_GT(remove->layer().borderWidth(), 0) << "bordered";
        EXPECT_EQ(cancel->layer().borderWidth(), 0) << "plain";
        if (answer == "Delete") {
            const auto probes = platform::ui::checkedPicture(
                *window, platform::testing::picturesFolder("search") / "box-parking-spot-delete-alert.png");
            EXPECT_TRUE(probes.showsInkOf(*remove));
        }
        ASSERT_TRUE(platform::ui::ShownViews::tapText(*window, answer));
        executor.advanceBy(1);
        EXPECT_EQ(screen->presentedViewController(), nullptr);
    };
    confirm("Cancel");
    EXPECT_EQ(deletions, 0);
    EXPECT_EQ(map->calls.back(), CustomLocation::kParkingId) << "still selected";
    confirm("Delete");
    EXPECT_EQ(deletions, 1);
    EXPECT_EQ(map->calls.back(), 0) << "the box closed";
    window->layoutIfNeeded();
    EXPECT_GE(box.contentView->convert(box.contentView->bounds(), nullptr).minY(), window->bounds().maxY())
        << "slid below the screen";

    const auto withoutDeletion = makeBox();
    withoutDeletion->setPois({std::make_shared<CustomLocation>(CustomLocation::withValues({"P2"}, place))});
    EXPECT_TRUE(withoutDeletion->moreButton->isHidden());
    EXPECT_FALSE(SimulatedUser::tap(*withoutDeletion->moreButton));
    EXPECT_EQ(screen->presentedViewController(), nullptr);
}

// The real paged detail screen behind more info: on the box's page, and its close pages the box.
TEST_F(MultiPoiBoxTest, MoreInfoPresentsThePagedDetailScreenAndItsClosePagesTheBox) {
    SearchServices services;
    services.dataManager = stored.manager;
    auto neighbours = recordingNeighbours();
    neighbours.makePoiDetails = [services](const MapPoints& pois) -> std::shared_ptr<BoxPoiDetails> {
        return PoiDetailsForBox::make(services, pois);
    };
    const auto box = std::make_shared<MultiPoiBoxVController>(std::move(neighbours));
    box->addToViewController(*screen);
    markerTap(*box, samePlace);
    box->show(1);
    executor.advanceBy(1);

    ASSERT_TRUE(SimulatedUser::tap(*box->moreButton));
    executor.advanceBy(1);
    auto* detail = dynamic_cast<PoisDetailsViewController*>(screen->presentedViewController());
    ASSERT_NE(detail, nullptr);
    ASSERT_EQ(detail->pois.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(detail->pois[i]->idPoi(), box->currentPois()[i]->idPoi());
    EXPECT_EQ(detail->selectIndex, 1) << "on the same POI";
    EXPECT_EQ(detail->routeButton->poi->idPoi(), box->currentPois()[1]->idPoi());
    picture("box-more-info-details");

    ASSERT_TRUE(SimulatedUser::tap(*detail->pageIndicatorControl->nextPageButton));
    executor.advanceBy(1);
    EXPECT_EQ(detail->selectIndex, 2);
    ASSERT_TRUE(ShownViews::tapAccessibilityLabel(*window, platform::localized("close")));
    executor.advanceBy(1);
    EXPECT_EQ(screen->presentedViewController(), nullptr);
    EXPECT_EQ(box->selectIndex, 2) << "the box shows the POI the details showed last";
}

}  // namespace
}  // namespace palvexa
