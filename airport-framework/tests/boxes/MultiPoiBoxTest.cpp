// The selected-POI box over a screen standing in for the map screen, on the stored sample airport
// with its navigation graph, on virtual time: where the shown POI is and the walking time from an
// indoor user, paging that wraps around, the selection event, more info and its way back, and the
// route button cleared for a point the airport does not know, and a parking spot's deletion.
// Pictures go to pictures/search/.
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <stdexcept>

#include <gtest/gtest.h>

#include "GivenUserPosition.h"
#include "RecordingAnalytics.h"
#include "Analytics/_IndoorAnalytics.h"
#include "Common/ReadApiSettings.h"
#include "Model/DataManager.h"
#include "Model/_Airport.h"
#include "Model/_Building.h"
#include "Model/_Level.h"
#include "Model/_Poi.h"
#include "SampleRoutePlaces.h"
#include "MapStandInScreen.h"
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
    void copyRouteButtonTexts(const RouteButton&) override {}

    std::shared_ptr<platform::ui::ViewController> screen = std::make_shared<platform::ui::ViewController>();
    MapPoints pois;
    platform::ui::WeakRef<BoxPoiDetailsOpener> box;
    // Empty until the box sets them, so a test can tell "set to false" or "set to page 0" from
    // "not set at all".
    std::optional<bool> indicatorHidden;
    std::optional<int> shownPage;
};

// Keeps every detail screen it makes, so a test can count the openings and look at what each was
// given. The list is mutable because the box calls the maker through a const method.
class RecordingDetailsMaker : public BoxPoiDetailsMaker {
public:
    std::shared_ptr<BoxPoiDetails> makePoiDetails(const MapPoints& pois,
                                                  platform::ui::WeakRef<BoxPoiDetailsOpener> opener) const override {
        made.push_back(std::make_shared<RecordingDetails>());
        made.back()->pois = pois;
        made.back()->box = opener;
        return made.back();
    }
    mutable std::vector<std::shared_ptr<RecordingDetails>> made;
};

// Counts instead of noting a flag, so a second deletion would show.
class CountingEraser : public ParkingSpotEraser {
public:
    void deleteParkingSpot() override { ++deletions; }
    int deletions = 0;
};

// Whoever opened the box, recording what the box tells it.
class RecordingOpener : public MultiPoiBoxOpener {
public:
    void boxClosed() override { ++closes; }
    void routeRequested(RouteButton& button) override { routedTo.push_back(button.poi->idPoi()); }
    // A selection without a point is noted as -1, which keeps it apart from the 0 that the map
    // recorder uses for an unselection.
    void poiSelected(std::shared_ptr<const MapPoint> point) override {
        selected.push_back(point ? point->idPoi() : -1);
    }
    int closes = 0;
    std::vector<std::int64_t> routedTo;
    std::vector<std::int64_t> selected;
};

// A point the open airport has no building for.
struct NowherePoint final : MapPoint {
    double lon() const override { return 0; }
    double lat() const override { return 0; }
    std::int64_t level() const override { return 1; }
    std::int64_t idPoi() const override { return 999'999; }
    std::optional<std::string> pat_nombre() const override { return "Nowhere"; }
    std::int64_t building() const override { return 424'242; }
    // Routable on purpose: what clears the route button in the test is then the unknown building
    // and not the point itself.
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
    std::shared_ptr<RecordingDetailsMaker> details = std::make_shared<RecordingDetailsMaker>();
    RecordingOpener opener;
    std::shared_ptr<testing::GivenUserPosition> user = std::make_shared<testing::GivenUserPosition>();
    std::shared_ptr<testing::MapStandInScreen> screen = std::make_shared<testing::MapStandInScreen>();
    std::shared_ptr<_Airport> airport;
    MapPoints samePlace;  // three POIs of one building and level, by id

    // The order counts: the analytics sink is in place before anything can send an event, and the
    // graph lies in the airport's folder before the airport is opened and asked for routes.
    void SetUp() override {
        _IndoorAnalytics::registerSink(analytics);
        SampleRoutePlaces::writeAirportFolder(platform::FileLocations::libraryFolder() / writtenAirport().icao,
                                              writtenAirport(), scratch.path());
        airport = stored.openAsCurrent();
        // Runs the work that opening the airport has left due, without moving time on.
        executor.advanceBy(0);
        auto& view = *stored.manager->container().viewContext();
        samePlace = threeNamedPoisOnOneLevel(view);
        // A failure here skips the test's body, so the tests may index the three points without
        // checking.
        ASSERT_EQ(samePlace.size(), 3u);
        show(screen);
    }
    // The sink is registered for the whole process, so it is taken out before the next test brings
    // its own.
    void TearDown() override { _IndoorAnalytics::registerSink(nullptr); }

    // Groups the airport's POIs by building and level in id order, keeps the first three of each
    // group and returns the first full group. If level 101 has two usable POIs and level 102 has
    // five, the result is the three lowest ids of 102. It returns nothing when no group is full,
    // which SetUp reports.
    MapPoints threeNamedPoisOnOneLevel(platform::ManagedObjectContext& view) {
        const auto pois = view.fetch(platform::FetchRequest<_Poi>{
            _Poi::entityName, platform::key("icao") == writtenAirport().icao, {{"idPoi", true}}});
        std::map<std::pair<std::int64_t, std::int64_t>, MapPoints> byPlace;
        for (const auto& poi : *pois) {
            auto point = std::make_shared<PoiInMap>(*poi);
            // Tests look for the names on the screen and for the building's own name, so POIs
            // without either are no use here.
            if (!point->pat_nombre() || !airport->buildingFrom(point->building())) continue;
            auto& list = byPlace[{point->building(), point->level()}];
            if (list.size() < 3) list.push_back(point);
        }
        for (const auto& [place, list] : byPlace) {
            if (list.size() == 3) return list;
        }
        return {};
    }

    // The default surroundings of a box: the stored airport's data with recorders for the map and
    // the details. The position is given twice, as the service and as a function for the route
    // search, and both read the same fixture member.
    MultiPoiBoxNeighbours recordingNeighbours() {
        MultiPoiBoxNeighbours neighbours;
        neighbours.dataManager = stored.manager;
        neighbours.position = user;
        neighbours.map = map;
        neighbours.details = details;
        // Asked at call time, so a test can change the airport or the user's position after the
        // box has been made.
        neighbours.routeSources.openAirport = [this] { return stored.manager->crtAirport(); };
        neighbours.routeSources.openAirportControls = [] { return std::nullopt; };
        neighbours.routeSources.userPosition = [this] { return user->position; };
        return neighbours;
    }
    // The box's detail screens, the product's own over the stored POIs.
    MultiPoiBoxNeighbours storedDetailsNeighbours() {
        // Swaps in the real detail screens and leaves the other recorders as they are.
        SearchServices services;
        services.dataManager = stored.manager;
        auto neighbours = recordingNeighbours();
        neighbours.details = std::make_shared<PoiDetailsForBoxMaker>(services);
        return neighbours;
    }
    std::shared_ptr<MultiPoiBoxVController> makeBox(MultiPoiBoxNeighbours neighbours) {
        neighbours.opener = &opener;
        auto box = std::make_shared<MultiPoiBoxVController>(std::move(neighbours));
        box->addToViewController(*screen);
        return box;
    }
    std::shared_ptr<MultiPoiBoxVController> makeBox() { return makeBox(recordingNeighbours()); }

    // As the map screen shows a marker tap: the list, the tapped POI first, then the card.
    void markerTap(MultiPoiBoxVController& box, const MapPoints& pois) {
        // The list must be set before it can be reordered, and it must not be empty, since its
        // first point counts as the tapped one. The second of virtual time lets the opening
        // finish, and the layout then settles the frames that later taps rely on.
        box.setPois(pois);
        box.reorder(pois.front());
        box.open();
        executor.advanceBy(1);
        window->layoutIfNeeded();
    }

    // Works for the points picked in SetUp, whose buildings are known to the airport. A building
    // without a name gives an empty text.
    std::string buildingName(const MapPoint& point) const {
        return airport->buildingFrom(point.building())->name().value_or("");
    }
    std::string levelName(const MapPoint& point) const {
        return airport->buildingFrom(point.building())->levelFrom(point.level())->name().value_or("");
    }
    // Fetches row by row to keep the order of the given points, which a single fetch would not
    // promise. Each id must have a stored row.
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

    // The first shown view of its kind: the route button, the cards, the page indicator.
    template <class T>
    T* shown() {
        for (auto* view : ShownViews::of(*window)) {
            if (auto* typed = dynamic_cast<T*>(view)) return typed;
        }
        return nullptr;
    }
    // Throws instead of using an assertion, because GoogleTest's fatal assertions work only in
    // functions that return nothing.
    RouteButton& routeButton() {
        auto* button = shown<RouteButton>();
        if (!button) throw std::runtime_error("no route button shown");
        return *button;
    }
    bool showsText(const std::string& text) { return ShownViews::withText(*window, text) != nullptr; }
    // A failed tap marks the test as failed but leaves only this helper; the calling test goes on
    // with its next line.
    void tapAndSettle(::testing::AssertionResult tapped) {
        ASSERT_TRUE(tapped);
        executor.advanceBy(1);
        window->layoutIfNeeded();
    }
};

TEST_F(MultiPoiBoxTest, AMarkerTapShowsTheTerminalLevelAndWalkingTimeFromAnIndoorUser) {
    // Without a graph there would be no walking time, and the checks below would fail for the
    // wrong reason.
    ASSERT_TRUE(airport->hasGraph());
    // Places the user indoors beside the POI that will be tapped, so a route between the two
    // exists.
    user->position = testing::indoorBeside(*samePlace[0]);
    const auto box = makeBox();
    markerTap(*box, samePlace);

    EXPECT_EQ(box->currentPois().front()->idPoi(), samePlace[0]->idPoi()) << "the tapped POI stays first";
    EXPECT_TRUE(showsText(buildingName(*samePlace[0]) + "."));
    EXPECT_TRUE(showsText(" Level " + levelName(*samePlace[0])));
    auto& button = routeButton();
    // Stops the test when there is no route, as the next line reads the time from it.
    ASSERT_TRUE(button.currentRoute) << "walked from the user's indoor position";
    EXPECT_TRUE(showsText(button.currentRoute->timeText(true)));
    EXPECT_EQ(button.poi->idPoi(), samePlace[0]->idPoi());
    ASSERT_NE(shown<PageIndicatorControl>(), nullptr);
    EXPECT_EQ(shown<PageIndicatorControl>()->numberOfPages, 3);
    // The last call counts: whatever the map was told while the list was built up, the tapped POI
    // must end up selected.
    EXPECT_EQ(map->calls.back(), samePlace[0]->idPoi()) << "selected on the map";

    // The event carries the POI's id as text, but the building and level ids as integers.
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

// Runs twice, once with no position at all and once with a position that is known but outdoors.
// Both must leave the button without a route or a time, yet enabled.
TEST_F(MultiPoiBoxTest, WithoutAnIndoorPositionNoWalkingTimeIsComputed) {
    auto outdoors = testing::indoorBeside(*samePlace[0]);
    outdoors.isIndoor = false;
    for (const auto& position : {std::optional<InLocation>{}, std::optional<InLocation>{outdoors}}) {
        user->position = position;
        const auto box = makeBox();
        markerTap(*box, samePlace);
        auto& button = routeButton();
        EXPECT_FALSE(button.currentRoute);
        EXPECT_EQ(button.detailLabelText(), std::nullopt);
        // Nothing may be kept for later either: the box's stored routes stay empty.
        EXPECT_TRUE(box->routes.empty());
        EXPECT_TRUE(button.isEnabled()) << "the airport has a graph";
        // Takes the box away so that the next round's routeButton() cannot find this one's button.
        box->removeFromParent();
    }
}

TEST_F(MultiPoiBoxTest, TheNextButtonPagesAroundAndATapOnAShownPoiPagesWithoutANewEvent) {
    const auto box = makeBox();
    markerTap(*box, samePlace);
    // Counted after opening, so the event of the marker tap itself is already included.
    const auto events = analytics->named("palvexa_poi_selected").size();
    const auto order = box->currentPois();

    // Three presses from the first page go 1, 2 and back to 0, so the second, third and first POI
    // are shown in turn. The picture is taken after the second press, on the third page.
    std::vector<std::int64_t> selected;
    for (int press = 0; press < 3; ++press) {
        tapAndSettle(ShownViews::tapAccessibilityLabel(*window, "next"));
        selected.push_back(routeButton().poi->idPoi());
        if (press == 1) picture("box-third-page");
    }
    EXPECT_EQ(selected, (std::vector<std::int64_t>{order[1]->idPoi(), order[2]->idPoi(), order[0]->idPoi()}));
    EXPECT_EQ(box->pageIndicatorControl->currentPage, 0) << "the last page wraps to the first";

    // The point is already in the list, so the box moves to its page instead of replacing three
    // points by one.
    box->setPois({order[2]});
    executor.advanceBy(1);
    EXPECT_EQ(box->selectIndex, 2);
    EXPECT_EQ(box->currentPois().size(), 3u) << "the list and its order stay";
    // Covers the three presses as well as the tap: neither kind of paging may send a selection
    // event.
    EXPECT_EQ(analytics->named("palvexa_poi_selected").size(), events);
}

// Follows the cards through a flick and a slow drag. The selection after a flick waits until the
// cards rest, while a drag that brings a new card into view changes it at once.
TEST_F(MultiPoiBoxTest, SwipedCardsSelectTheCardTheyComeToRestOnAsTheIndicatorFollowsThem) {
    const auto box = makeBox();
    markerTap(*box, samePlace);
    const auto order = box->currentPois();
    auto* cards = shown<platform::ui::CollectionView>();
    ASSERT_NE(cards, nullptr);
    ASSERT_NE(ShownViews::withText(*cards, *order[0]->pat_nombre()), nullptr) << "the first card shows its POI";
    // One card fills the width, so offsets are given in pages. At a width of 300 the flick ends at
    // 180, past the middle at 150, and the cards must come to rest at 300.
    const double page = cards->bounds().size.width;
    ASSERT_GT(page, 0);
    const auto closeShown = [&] { return ShownViews::withAccessibilityLabel(*window, "close") != nullptr; };

    // A flick past the middle of the second card: it is selected once the cards come to rest.
    cards->flick({page * 0.6, 0});
    // In mid-flick the close button is hidden and the route button still belongs to the first
    // card. Time has not moved yet, so this is the state before the cards settle.
    EXPECT_FALSE(closeShown()) << "while the cards move";
    EXPECT_EQ(routeButton().poi->idPoi(), order[0]->idPoi());
    executor.advanceBy(1);
    EXPECT_EQ(cards->contentOffset().x, page);
    EXPECT_TRUE(closeShown());
    EXPECT_EQ(box->pageIndicatorControl->currentPage, 1);
    EXPECT_EQ(routeButton().poi->idPoi(), order[1]->idPoi());

    // Half way to the third card and back: the third card leaves, and the indicator and the
    // selection return to the second.
    cards->drag({page * 1.5, 0});
    EXPECT_EQ(routeButton().poi->idPoi(), order[2]->idPoi()) << "the third card came into view";
    cards->drag({page, 0});
    executor.advanceBy(1);
    window->layoutIfNeeded();
    // The drag went one and a half pages along and back again. Had the box ignored the leaving
    // card, the indicator and the route button would still point to the third POI.
    EXPECT_EQ(box->pageIndicatorControl->currentPage, 1);
    EXPECT_EQ(routeButton().poi->idPoi(), order[1]->idPoi());
    EXPECT_TRUE(showsText(buildingName(*order[1]) + "."));
    picture("box-swiped-back-to-second");
}

// Uses the recording detail screen, so the test sees exactly what the box hands over and decides
// itself which page the details close on.
TEST_F(MultiPoiBoxTest, MoreInfoOpensTheDetailsOnTheShownPoiAndClosingThemPagesTheBox) {
    const auto box = makeBox();
    markerTap(*box, samePlace);
    // Moves off the first page, so that a page of 1 below cannot be a default left at 0.
    tapAndSettle(ShownViews::tapAccessibilityLabel(*window, "next"));

    tapAndSettle(ShownViews::tapText(*window, "more info"));
    ASSERT_EQ(details->made.size(), 1u);
    const auto& opened = *details->made.front();
    EXPECT_EQ(opened.pois.size(), 3u);
    EXPECT_EQ(opened.shownPage, 1) << "on the same POI";
    // Compares with false and not with "not set": the box must have asked for the indicator to be
    // shown.
    EXPECT_EQ(opened.indicatorHidden, false);
    EXPECT_EQ(screen->presentedViewController(), opened.screen.get());
    const auto moreInfo = analytics->named("palvexa_poi_moreInfo");
    ASSERT_EQ(moreInfo.size(), 1u);
    EXPECT_EQ(*moreInfo[0].parameters.at("eventCategory").asString(), "buscador");
    EXPECT_EQ(*moreInfo[0].parameters.at("eventAction").asString(), "mas informacion");

    screen->dismiss(false);
    // The stand-in screen has no close button to tap: it tells the box as the product's screen does
    // (tapped in MoreInfoPresentsThePagedDetailScreenAndItsClosePagesTheBox).
    ASSERT_TRUE(opened.box);
    // Page 2 differs from the page the box was on, so the box can reach it only by taking over the
    // page it is told.
    opened.box->detailsClosed(2);
    executor.advanceBy(1);
    EXPECT_EQ(box->selectIndex, 2) << "the box shows the POI the details showed last";
    // Paging after the details have closed must select the POI on the map as well.
    EXPECT_EQ(map->calls.back(), box->currentPois()[2]->idPoi());
}

// Opens the box without any point. The sheet and its route button are there, but nothing may reach
// the map, the detail screens or the analytics.
TEST_F(MultiPoiBoxTest, AnEmptyListSelectsNothingAndMoreInfoDoesNothing) {
    const auto box = makeBox();
    box->setPois({});
    box->open();
    executor.advanceBy(1);
    window->layoutIfNeeded();
    // The tap is expected to fail because the text is not on the screen.
    EXPECT_FALSE(ShownViews::tapText(*window, "more info")) << "no point, no more info to tap";
    executor.advanceBy(1);
    EXPECT_TRUE(map->calls.empty());
    EXPECT_FALSE(routeButton().poi);
    EXPECT_TRUE(details->made.empty());
    EXPECT_TRUE(analytics->events.empty());
}

TEST_F(MultiPoiBoxTest, APointInAnUnknownBuildingClearsThePreviousPlaceTimeAndRoute) {
    user->position = testing::indoorBeside(*samePlace[0]);
    const auto box = makeBox();
    // Starts with a routed point, so that there is a place, a time and a route to clear.
    markerTap(*box, {samePlace[0]});
    ASSERT_TRUE(routeButton().currentRoute);
    EXPECT_EQ(shown<PageIndicatorControl>(), nullptr) << "one point";
    EXPECT_EQ(box->layCte, 48);

    const auto nowhere = std::make_shared<NowherePoint>();
    // This point is not in the list, so it replaces the list instead of paging to it.
    box->setPois({nowhere});
    executor.advanceBy(1);
    window->layoutIfNeeded();
    auto& button = routeButton();
    EXPECT_EQ(button.poi, nowhere);
    // All three texts must be gone: a leftover one would describe the previous POI beside the new
    // point.
    EXPECT_EQ(button.mainLabelText(), std::nullopt);
    EXPECT_EQ(button.secondLabelText(), std::nullopt);
    EXPECT_EQ(button.detailLabelText(), std::nullopt);
    EXPECT_FALSE(button.currentRoute) << "its route button no longer routes to the previous POI";
}

// Posts the same request twice, before and after the box is taken off the screen.
TEST_F(MultiPoiBoxTest, TheCloseRequestClosesTheBoxOnlyWhileItIsOnScreen) {
    const auto box = makeBox();
    markerTap(*box, samePlace);
    platform::NotificationCenter::defaultCenter().post(MultiPoiBoxVController::requestCloseNotification, nullptr, {});
    EXPECT_EQ(opener.closes, 1) << "the opener is told";
    EXPECT_EQ(map->calls.back(), 0) << "the map's selection is cleared";
    // The test still holds the box, so it is the removal from its parent, and not its destruction,
    // that must stop the second request.
    box->removeFromParent();
    platform::NotificationCenter::defaultCenter().post(MultiPoiBoxVController::requestCloseNotification, nullptr, {});
    EXPECT_EQ(opener.closes, 1);
}

// The detail screen's route button does what the box's own does: in explore mode it asks the opener
// for a route, in preRoute mode it confirms the POI and closes the box.
TEST_F(MultiPoiBoxTest, TheDetailsRouteButtonRoutesInExploreModeAndConfirmsInPreRouteMode) {
    // Both modes take the same steps and differ only in what the opener is told at the end.
    for (const auto mode : {MultiPoiBoxVController::MapMode::explore, MultiPoiBoxVController::MapMode::preRoute}) {
        // Clears the records of the first round in place. The address stays the same, which the
        // next box needs.
        opener = {};
        const auto box = makeBox(storedDetailsNeighbours());
        box->mode = mode;
        markerTap(*box, samePlace);
        // The id of the POI on show, as a list, ready to compare with what the opener records.
        const auto shown = std::vector<std::int64_t>{box->currentPois().front()->idPoi()};
        tapAndSettle(ShownViews::tapText(*window, "more info"));
        ASSERT_NE(screen->presentedViewController(), nullptr);
        // The box's own route button lies behind the detail screen: the one found is the screen's.
        auto& button = routeButton();
        EXPECT_NE(&button, box->routeButton.get());
        tapAndSettle(SimulatedUser::tap(button));
        executor.advanceBy(1);
        EXPECT_EQ(screen->presentedViewController(), nullptr) << "the detail screen has gone";
        // Explore mode reports a route request and leaves the box open, so there is no close. The
        // preRoute mode reports a selection instead, and exactly one close.
        const bool explore = mode == MultiPoiBoxVController::MapMode::explore;
        EXPECT_EQ(opener.routedTo, explore ? shown : std::vector<std::int64_t>{});
        EXPECT_EQ(opener.selected, explore ? std::vector<std::int64_t>{} : shown);
        EXPECT_EQ(opener.closes, explore ? 0 : 1);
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
    // The card receives this opener directly, so the fixture's own opener is not set in the
    // neighbours and takes no part here.
    const auto screenSide = std::make_shared<CardOpener>();
    MultiPoiBoxCard card(*screen, screenSide, recordingNeighbours());
    card.setPois(storedPois(samePlace));
    // Without a point to put first, the list keeps the order it was given, which the ids below
    // confirm.
    card.reorder(nullptr);
    card.open();
    executor.advanceBy(1);
    window->layoutIfNeeded();
    std::vector<std::int64_t> shown;
    for (const auto& point : card.box().currentPois()) shown.push_back(point->idPoi());
    EXPECT_EQ(shown, (std::vector<std::int64_t>{samePlace[0]->idPoi(), samePlace[1]->idPoi(), samePlace[2]->idPoi()}));
    EXPECT_TRUE(card.showsStoredPoi());
    // Compares addresses: the card must hand out the very button on the screen, as the map screen
    // works on it.
    EXPECT_EQ(card.routeButton(), &routeButton());

    // The route is tapped before the close button, while the card is still in view. Closing tells
    // the screen once.
    EXPECT_TRUE(SimulatedUser::tap(routeButton()));
    EXPECT_TRUE(ShownViews::tapAccessibilityLabel(*window, "close"));
    EXPECT_EQ(screenSide->closes, 1);
    EXPECT_EQ(screenSide->routedTo, std::vector<std::int64_t>{samePlace[0]->idPoi()});

    // Positions arrive as texts under short keys. The result is optional, hence the check before
    // it is used.
    const auto shared = CustomLocation::withParams({{"lon", std::to_string(samePlace[0]->lon())},
                                                    {"lat", std::to_string(samePlace[0]->lat())},
                                                    {"bid", std::to_string(samePlace[0]->building())},
                                                    {"lid", std::to_string(samePlace[0]->level())}});
    ASSERT_TRUE(shared);
    // Reuses the card that was just closed: the shared position replaces the three POIs and must
    // bring the card back into view without another call to open().
    card.showCustomLocation(std::make_shared<CustomLocation>(*shared));
    executor.advanceBy(1);
    window->layoutIfNeeded();
    ASSERT_EQ(card.box().currentPois().size(), 1u);
    EXPECT_EQ(card.box().currentPois().front()->idPoi(), CustomLocation::kSharedLocationId);
    EXPECT_FALSE(card.showsStoredPoi()) << "the map screen replaces such a card for the next POI";
    EXPECT_EQ(map->calls.back(), CustomLocation::kSharedLocationId) << "selected on the map";
    EXPECT_TRUE(ShownViews::withAccessibilityLabel(*window, "close")) << "the card is in view";
    EXPECT_FALSE(ShownViews::tapText(*window, "more info")) << "a custom location has no detail screen";
    EXPECT_FALSE(ShownViews::tapAccessibilityLabel(*window, "Delete parking spot")) << "nor is it the user's";
    EXPECT_TRUE(details->made.empty());
    picture("box-shared-position");
    // The card must take its box out of the parent screen as well as out of sight.
    card.removeFromScreen();
    EXPECT_EQ(card.box().parent(), nullptr);
}

// A parking spot's card turns more info into its delete button, which asks first: "Cancel" keeps the
// spot, "Delete" deletes it once and closes the box. Without a way to delete, no button.
TEST_F(MultiPoiBoxTest, TheBoxDeletesAParkingSpotOnlyOnceTheUserConfirms) {
    // Handing the box an eraser is what makes the delete button possible; the box at the end of
    // the test has none.
    const auto eraser = std::make_shared<CountingEraser>();
    auto neighbours = recordingNeighbours();
    neighbours.parkingSpot = eraser;
    MultiPoiBoxCard card(*screen, {}, std::move(neighbours));
    // Borrows the position of a real POI, so the spot lies in a building and on a level the
    // airport knows.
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
    auto* button =
        dynamic_cast<platform::ui::Button*>(ShownViews::withAccessibilityLabel(*window, "Delete parking spot"));
    ASSERT_NE(button, nullptr);
    // The button shows a picture alone. Its text exists only as the accessibility label by which
    // the test finds it.
    EXPECT_EQ(button->currentTitle(), std::nullopt);
    // The bin fills a square button.
    EXPECT_EQ(button->contentEdgeInsets(), platform::ui::EdgeInsets{});
    // Checked before the square, because a button of no size would be square too.
    EXPECT_GT(button->frame().size.width, 0);
    EXPECT_DOUBLE_EQ(button->frame().size.width, button->frame().size.height);
    picture("box-parking-spot");

    // Opens the alert from the card, checks its texts and the look of both buttons, and then gives
    // the answer. Both answers pass the same checks, so the alert is also proven to open a second
    // time after a cancel.
    const auto confirm = [&](const std::string& answer) {
        tapAndSettle(ShownViews::tapAccessibilityLabel(*window, "Delete parking spot"));
        auto* alert = dynamic_cast<CustomAlertViewController*>(screen->presentedViewController());
        ASSERT_NE(alert, nullptr) << "the product's own alert";
        EXPECT_TRUE(showsText("Delete parking spot"));
        EXPECT_TRUE(showsText("Are you sure you want to delete de parking spot"));
        EXPECT_EQ(alert->icon().image(), nullptr);
        auto* remove = ShownViews::withText<CustomAlertAction>(*window, "Delete");
        auto* cancel = ShownViews::withText<CustomAlertAction>(*window, "Cancel");
        ASSERT_NE(remove, nullptr);
        ASSERT_NE(cancel, nullptr);
        EXPECT_GT(remove->layer().borderWidth(), 0) << "bordered";
        EXPECT_EQ(cancel->layer().borderWidth(), 0) << "plain";
        // One picture is enough, since the alert looks the same for both answers. It also checks
        // that the delete button's text is really drawn.
        if (answer == "Delete") {
            const auto probes = platform::ui::checkedPicture(
                *window, platform::testing::picturesFolder("search") / "box-parking-spot-delete-alert.png");
            EXPECT_TRUE(probes.showsInkOf(*remove));
        }
        ASSERT_TRUE(ShownViews::tapText(*window, answer));
        executor.advanceBy(1);
        EXPECT_EQ(screen->presentedViewController(), nullptr);
    };
    // Cancel has to come first, because confirming closes the box and with it the button.
    confirm("Cancel");
    EXPECT_EQ(eraser->deletions, 0);
    EXPECT_EQ(map->calls.back(), CustomLocation::kParkingId) << "still selected";
    confirm("Delete");
    // Exactly one: the cancelled round before must not count, and the confirmed one must not
    // delete twice.
    EXPECT_EQ(eraser->deletions, 1);
    EXPECT_EQ(map->calls.back(), 0) << "the box closed";
    window->layoutIfNeeded();
    // Converts the sheet's bounds to the window. In a window 800 high, its top edge must lie at
    // 800 or lower down.
    auto& sheet = *card.box().view();
    EXPECT_GE(sheet.convert(sheet.bounds(), nullptr).minY(), window->bounds().maxY()) << "slid below the screen";

    // The same kind of point in a box without an eraser, which shows that the button depends on
    // the eraser and not on the parking spot alone.
    const auto withoutDeletion = makeBox();
    withoutDeletion->setPois({std::make_shared<CustomLocation>(CustomLocation::withValues({"P2"}, place))});
    withoutDeletion->open();
    executor.advanceBy(1);
    window->layoutIfNeeded();
    // Checked first, so that the missing delete button cannot be explained by a box that is not in
    // view.
    EXPECT_TRUE(ShownViews::withAccessibilityLabel(*window, "close")) << "the box is in view";
    EXPECT_FALSE(ShownViews::tapAccessibilityLabel(*window, "Delete parking spot"));
    EXPECT_EQ(screen->presentedViewController(), nullptr);
}

// The real paged detail screen behind more info: on the box's page, and its close pages the box.
TEST_F(MultiPoiBoxTest, MoreInfoPresentsThePagedDetailScreenAndItsClosePagesTheBox) {
    // Here the details come from the stored POIs, and every step, the closing included, is a tap
    // on the real screen.
    const auto box = makeBox(storedDetailsNeighbours());
    markerTap(*box, samePlace);
    tapAndSettle(ShownViews::tapAccessibilityLabel(*window, "next"));

    tapAndSettle(ShownViews::tapText(*window, "more info"));
    auto* detail = dynamic_cast<PoisDetailsViewController*>(screen->presentedViewController());
    ASSERT_NE(detail, nullptr);
    // The size is asserted first, as the loop below reads three entries from both lists and
    // compares their order.
    ASSERT_EQ(detail->pois.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(detail->pois[i]->idPoi(), box->currentPois()[i]->idPoi());
    EXPECT_EQ(detail->selectIndex, 1) << "on the same POI";
    // With the detail screen on top, this is its own route button, and it must belong to the
    // second POI as in the box.
    EXPECT_EQ(routeButton().poi->idPoi(), box->currentPois()[1]->idPoi());
    picture("box-more-info-details");

    // The tap lands on the detail screen, which moves to page 2 while the box behind it has not
    // been told yet.
    tapAndSettle(ShownViews::tapAccessibilityLabel(*window, "next"));
    EXPECT_EQ(detail->selectIndex, 2);
    ASSERT_TRUE(ShownViews::tapAccessibilityLabel(*window, platform::localized("close")));
    executor.advanceBy(1);
    EXPECT_EQ(screen->presentedViewController(), nullptr);
    // The box was left on page 1, so page 2 can only have come from the closing detail screen.
    EXPECT_EQ(box->selectIndex, 2) << "the box shows the POI the details showed last";
}

}  // namespace
}  // namespace palvexa
