// The route preview on the sample airport: the points list by route and mode, choosing the origin,
// adding, removing and moving stops with a recomputation each, the footer by state, the failed leg's
// alert, the PMR change at every later appearance, the cards' layout, and closing.
#include <gtest/gtest.h>

#include "Analytics/_IndoorAnalytics.h"
#include "Model/RouteModel/PMROption.h"
#include "RouteScreensFixture.h"
#include "ProcessScreens.h"
#include "ViewControllers/PreRoute/PreRouteViewController.h"
#include "ViewControllers/PreRoute/Sons/InstructionViewController.h"
#include "ViewControllers/Views/ShowActivityState.h"
#include "platform/foundation/UnicodeForms.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Accessibility.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Traits.h"
#include "platform/ui/testing/ShownViews.h"
#include "platform/ui/testing/SimulatedUser.h"

namespace palvexa::testing {
namespace {

using platform::ui::ShownViews;
using platform::ui::SimulatedUser;
using Position = PreRouteViewController::PointPosition;

// The shared map as the preview uses it: every call recorded.
struct RecordingMap : PreRouteMap {
    // Call names in the order they arrived, so tests can check sequences such as clearing before
    // leaving. The routes drawn are kept apart in the next field, because most tests only need
    // their number.
    std::vector<std::string> calls;
    std::vector<Route> drawn;
    void catchMap(platform::ui::View&, platform::ui::View&) override { calls.push_back("catch"); }
    void leaveMap() override { calls.push_back("leave"); }
    void startPreRoute(const Route& route) override {
        calls.push_back("preRoute");
        drawn.push_back(route);
    }
    void clearPreRoute() override { calls.push_back("clear"); }
    void setTwoButtonsHidden(bool hidden) override { calls.push_back(hidden ? "hideButtons" : "showButtons"); }
    // Adds nothing to the calls, so a test can compare the whole list with a single "catch" even
    // if a delegate was set.
    void setPoiClickDelegate(std::weak_ptr<VectorObjectClickDelegate>) override {}
};

// The point selection: counts the searches it is asked for and pushes none, so the preview stays shown.
struct CountingSearches : PreRoutePointSelection {
    // Returning null leaves the preview without a screen to push. The tests then give the
    // selection's answer themselves, through userPositionChosen or pointChosen.
    std::shared_ptr<platform::ui::ViewController> makeSearchScreen(bool) override {
        ++opened;
        return nullptr;
    }
    std::shared_ptr<MultiPoiBoxVController> makeBox(platform::ui::WeakRef<MultiPoiBoxOpener>) override {
        return nullptr;
    }
    std::shared_ptr<platform::ManagedObjectContext> viewContext() const override { return nullptr; }
    int opened = 0;
};

class PreRouteScreenTest : public RouteScreensTest {
protected:
    PreRouteScreenTest() {
        platform::setPreferredLanguages({"en"});
        window->setRootViewController(navigation);
        neighbours.map = map;
        // Reads the flag each time the calculator asks, so a test can close the airport after the
        // fixture has been built.
        neighbours.calculatorSources.openAirport = [this] { return airportOpen ? airport : nullptr; };
        neighbours.calculatorSources.openAirportControls = [] { return std::nullopt; };
        neighbours.pointSelection = searches;
    }
    // The screen is made here and not in the constructor so that a derived fixture's constructor
    // can still change the neighbours before the screen receives them.
    void SetUp() override { screen = std::make_shared<PreRouteViewController>(neighbours); }
    ~PreRouteScreenTest() override { PMROption::saveValue({0}); }

    std::shared_ptr<platform::ui::ViewController> mapScreen = std::make_shared<platform::ui::ViewController>();
    // Declared after the map screen because its initializer uses it as the root; members are
    // initialized in declaration order.
    std::shared_ptr<platform::ui::NavigationController> navigation =
        std::make_shared<platform::ui::NavigationController>(mapScreen);
    PreRouteNeighbours neighbours = processPreRouteNeighbours();
    bool airportOpen = true;  // for the calculator
    std::shared_ptr<PreRouteViewController> screen;
    std::shared_ptr<RecordingMap> map = std::make_shared<RecordingMap>();
    std::shared_ptr<CountingSearches> searches = std::make_shared<CountingSearches>();

    // As the map's card opens it: the destination alone and the card's route, if any.
    void openFromCard(std::shared_ptr<const PointToVisit> destination, std::optional<Route> route = std::nullopt) {
        // The route and the list are set before the push, so the screen already has them when it
        // loads and appears.
        screen->route = std::move(route);
        screen->listOfpois = {std::move(destination)};
        navigation->pushViewController(screen, false);
        settle();
    }
    void settle() {
        // Runs the work that is waiting, route calculations included, and only then lays out the
        // window. A test that leaves this call out sees the screen with its result still pending.
        executor.advanceBy(2.0);
        window->layoutIfNeeded();
    }
    std::vector<std::string> rows() {
        auto& table = screen->headerView().pointsTableView();
        // Reloads first so the row count matches the screen's present list, then asks the screen
        // for every cell, which also covers rows scrolled out of sight.
        table.reloadData();
        std::vector<std::string> texts;
        for (int row = 0; row < table.numberOfRows(0); ++row) {
            auto cell = screen->cellForRow(table, {0, row});
            texts.push_back(cell->textLabel().text());
        }
        return texts;
    }
    std::string nameOf(size_t index) { return storedPlace(index)->pat_nombre().value_or(""); }
    std::vector<std::string> listNames() {
        std::vector<std::string> names;
        for (const auto& point : screen->listOfpois) names.push_back(point->pat_nombre().value_or(""));
        return names;
    }
    void fromUserTo(std::vector<size_t> places) {
        PointsToVisit stops;
        for (auto index : places) stops.push_back(storedPlace(index));
        // The card passes only the last stop as the destination, so the full list is put in
        // afterwards to match the route, and the table is reloaded. For {3, 5} the route goes from
        // the user through 3 to 5.
        openFromCard(stops.back(), routeFrom(indoorAt(0), stops));
        screen->listOfpois = stops;
        screen->headerView().pointsTableView().reloadData();
    }
};

TEST_F(PreRouteScreenTest, FromTheCardItAsksForTheOriginAndRoutesFromTheUsersPosition) {
    openFromCard(storedPlace(5));
    EXPECT_EQ(map->calls, (std::vector<std::string>{"catch"}));
    EXPECT_EQ(rows(), (std::vector<std::string>{"Choose starting point", nameOf(5)}));
    EXPECT_EQ(screen->footerState().kind, PreRouteFooter::State::Kind::selectOrigin);
    EXPECT_TRUE(screen->cardsOpen());
    picture("pre-route-choose-origin");

    // The row tapped is the destination's, but with no origin yet the search is opened for the
    // first position.
    ASSERT_TRUE(ShownViews::tapText(*window, nameOf(5)));
    EXPECT_EQ(searches->opened, 1);
    EXPECT_EQ(screen->indexSelected(), Position::first);

    // The point selection's answer (its search and box are PointSelectionTest's).
    screen->userPositionChosen(indoorAt(0));
    settle();
    ASSERT_TRUE(screen->route);
    EXPECT_TRUE(screen->route->isUserOrigin);
    EXPECT_TRUE(screen->isUserOrigin());
    EXPECT_EQ(rows(), (std::vector<std::string>{"Your location", nameOf(5)}));
    EXPECT_EQ(screen->footerState().kind, PreRouteFooter::State::Kind::route);
    // No route was drawn on opening, so this single one comes from choosing the origin.
    EXPECT_EQ(map->drawn.size(), 1u);
    EXPECT_EQ(screen->headerView().editingTimeLabel().text(), screen->route->timeText(true));
    picture("pre-route-from-user");
}

// With VoiceOver on, the preview moves the reader to the points while there is no route, and to the
// footer once there is one: at each appearance and at every route shown. The icons beside the points
// show no scroll bar.
TEST_F(PreRouteScreenTest, WithVoiceOverTheReaderGoesToThePointsOrToTheRoutesFooter) {
    using platform::ui::Accessibility;
    using platform::ui::View;
    using Kind = Accessibility::Kind;
    // Switches VoiceOver off in the destructor, so a failed ASSERT that returns early cannot leave
    // it on for later tests.
    struct VoiceOverOn {
        VoiceOverOn() { Accessibility::setVoiceOverRunning(true); }
        ~VoiceOverOn() { Accessibility::setVoiceOverRunning(false); }
    } voiceOver;
    // With nothing posted it returns an announcement with a null element, which matches none of
    // the expected pairs, instead of calling back() on an empty list.
    const auto lastPosted = [] {
        const auto posted = Accessibility::posted();
        return posted.empty() ? std::pair<Kind, View*>{Kind::announcement, nullptr}
                              : std::pair{posted.back().kind, posted.back().element.get()};
    };

    Accessibility::clearPosted();
    openFromCard(storedPlace(5));
    EXPECT_FALSE(screen->headerView().iconsTableView().showsVerticalScrollIndicator());
    EXPECT_EQ(lastPosted(), (std::pair<Kind, View*>{Kind::screenChanged, &screen->headerView().pointsTableView()}));

    // The point selection's answer, as its search or box gives it (those are PointSelectionTest's).
    screen->userPositionChosen(indoorAt(0));
    settle();
    ASSERT_TRUE(screen->route);
    // The screen was already showing, so the new route is posted as a layout change; an appearance
    // is posted as a screen change.
    EXPECT_EQ(lastPosted(), (std::pair<Kind, View*>{Kind::layoutChanged, &screen->footerView()}));

    navigation->popToRootViewController(false);
    // A fresh screen is opened with its route already set, to cover the appearance that goes
    // straight to the footer. Clearing the posts first keeps an earlier one from satisfying the
    // check.
    screen = std::make_shared<PreRouteViewController>(neighbours);
    Accessibility::clearPosted();
    openFromCard(storedPlace(5), routeFrom(indoorAt(0), {storedPlace(5)}));
    EXPECT_EQ(lastPosted(), (std::pair<Kind, View*>{Kind::screenChanged, &screen->footerView()}));
}

TEST_F(PreRouteScreenTest, AStopChosenInEditModeGoesBeforeTheDestination) {
    fromUserTo({5});
    ASSERT_TRUE(ShownViews::tapAccessibilityLabel(*window, platform::localized("add stops")));
    EXPECT_TRUE(screen->isEditing());
    EXPECT_EQ(screen->footerState().kind, PreRouteFooter::State::Kind::selectStop);
    // Edit mode adds a placeholder row just before the destination. It belongs to the table only,
    // not to the list of places.
    EXPECT_EQ(rows(), (std::vector<std::string>{"Your location", "Select a stop", nameOf(5)}));
    EXPECT_EQ(map->calls.back(), "hideButtons");
    picture("pre-route-edit");

    ASSERT_TRUE(ShownViews::tapText(*window, "Select a stop"));
    EXPECT_EQ(searches->opened, 1);
    // This position decides where the answer is inserted, so the placeholder has to be tapped
    // before pointChosen is called.
    EXPECT_EQ(screen->indexSelected(), Position::preLast);
    // The point selection's answer, as its search or box gives it (those are PointSelectionTest's).
    screen->pointChosen(storedPlace(3), indoorAt(0));
    settle();
    EXPECT_EQ(listNames(), (std::vector<std::string>{nameOf(3), nameOf(5)}));
    ASSERT_EQ(screen->route->pois.size(), 2u);
    // One stretch per leg: from the user to place 3, and from place 3 to place 5. The placeholder
    // stays in the table so another stop can be added.
    EXPECT_EQ(screen->route->stretchs.size(), 2u);
    EXPECT_EQ(rows(), (std::vector<std::string>{"Your location", nameOf(3), "Select a stop", nameOf(5)}));

    ASSERT_TRUE(ShownViews::tapText(*window, platform::localized("end editing")));
    EXPECT_EQ(rows(), (std::vector<std::string>{"Your location", nameOf(3), nameOf(5)}));
}

TEST_F(PreRouteScreenTest, DeletingAndMovingEditTheListTheTableShows) {
    fromUserTo({3, 5});
    ASSERT_TRUE(ShownViews::tapAccessibilityLabel(*window, platform::localized("add stops")));
    auto& table = screen->headerView().pointsTableView();
    // A stop chosen but not yet routed: the table shows three places while the route has two.
    ASSERT_TRUE(ShownViews::tapText(*window, "Select a stop"));
    EXPECT_EQ(screen->indexSelected(), Position::preLast);
    // The point selection's answer, as its search or box gives it (those are PointSelectionTest's).
    screen->pointChosen(storedPlace(7), indoorAt(0));
    // There is no settle() before this line on purpose: the list already has 3, 7 and 5 while the
    // route still has its two old places. Deleting in this gap shows that rows are matched to the
    // list and not to the route.
    ASSERT_EQ(screen->route->pois.size(), 2u);
    EXPECT_EQ(listNames(), (std::vector<std::string>{nameOf(3), nameOf(7), nameOf(5)}));

    // The rows are now the user, 3, 7, the placeholder and 5. Row 0 cannot be edited, and row 4,
    // the destination, offers no delete control.
    EXPECT_FALSE(screen->canEditRow(table, {0, 0}));  // the user's position
    EXPECT_EQ(screen->editingStyleForRow(table, {0, 4}), platform::ui::TableViewCellEditingStyle::none);
    // Row 2 is index 1 of the list, because the user's row comes first and is not in the list.
    ASSERT_TRUE(table.userDeletesRow({0, 2}));  // the stop just chosen
    EXPECT_EQ(listNames(), (std::vector<std::string>{nameOf(3), nameOf(5)}));
    settle();
    EXPECT_EQ(screen->route->pois.size(), 2u);
    EXPECT_EQ(screen->route->pois[0]->pat_nombre(), nameOf(3));

    // The destination dragged onto the user's row becomes the first place.
    ASSERT_TRUE(table.userMovesRow({0, 3}, {0, 0}));
    // After the deletion the destination was on row 3, behind the placeholder. Dropping it on row
    // 0, which has no place in the list, puts it at index 0, and place 3 becomes the destination.
    EXPECT_EQ(listNames(), (std::vector<std::string>{nameOf(5), nameOf(3)}));
    settle();
    EXPECT_EQ(screen->route->pois.back()->pat_nombre(), nameOf(3));
}

TEST_F(PreRouteScreenTest, ALegTheRouterCannotJoinShowsTheAlertWhoseOkLeaves) {
    // Without an open airport the calculator has no routing graph: every leg fails.
    airportOpen = false;
    // Opened without a route, so the first calculation is the one that choosing the origin starts,
    // and it finds no airport.
    openFromCard(storedPlace(5));
    // The point selection's answer, as its search or box gives it (those are PointSelectionTest's).
    screen->userPositionChosen(indoorAt(0));
    settle();
    auto* alert = dynamic_cast<platform::ui::AlertController*>(navigation->presentedViewController());
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->alertTitle(), "Route not available");
    EXPECT_EQ(alert->message(), "This route is not available with the current settings");
    picture("pre-route-not-available");
    // Until OK is tapped the preview stays under the alert; the tap both closes the alert and
    // returns to the map screen.
    ASSERT_TRUE(SimulatedUser::tapAlertAction(*alert, "OK"));
    settle();
    EXPECT_EQ(navigation->topViewController(), mapScreen.get());
}

TEST_F(PreRouteScreenTest, APmrChangeRecomputesAtTheNextAppearanceAndEveryOneAfter) {
    fromUserTo({5});
    const auto drawnBefore = map->drawn.size();
    PMROption::saveValue({1});
    platform::NotificationCenter::defaultCenter().post(PMROption::optionChangeNotification);
    // The notification by itself draws nothing; the recomputation waits until the preview appears
    // again.
    EXPECT_EQ(map->drawn.size(), drawnBefore);
    // The option changes once, before the loop, but both returns to the preview must draw: the
    // count goes up by 1 after the first and by 2 after the second. Covering the screen and
    // popping the cover is what makes it appear again.
    for (int appearance = 1; appearance <= 2; ++appearance) {
        navigation->pushViewController(std::make_shared<platform::ui::ViewController>(), false);
        settle();
        navigation->popViewController(false);
        settle();
        EXPECT_EQ(map->drawn.size(), drawnBefore + appearance);
    }
}

TEST_F(PreRouteScreenTest, CardsStartOffScreenAndMoveAsideInLandscape) {
    // Loads the view without showing it, to see the cards before any appearance has opened them.
    screen->loadViewIfNeeded();
    EXPECT_FALSE(screen->cardsOpen());
    openFromCard(storedPlace(5), routeFrom(indoorAt(0), {storedPlace(5)}));
    EXPECT_TRUE(screen->cardsOpen());
    EXPECT_EQ(screen->headerView().frame().minY(), 0);

    auto& display = platform::ui::Screen::main();
    display.setBounds({0, 0, 844, 390});
    // The traits are a copy, so the change has to be set back on the display. Bounds and size
    // class are both in place before the layout, which then sees a complete landscape.
    auto traits = display.traitCollection();
    traits.verticalSizeClass = platform::ui::SizeClass::compact;
    display.setTraitCollection(traits);
    window->layoutIfNeeded();
    EXPECT_EQ(screen->headerView().layer().cornerRadius(), 20);
    // The header keeps to the left half, 50 short of the middle: on a view 844 wide its right edge
    // is at 844 / 2 - 50 = 372.
    EXPECT_EQ(screen->headerView().frame().maxX(), screen->view()->bounds().size.width / 2 - 50);
    // Adding 1 tolerates a footer that starts less than one point left of the edge.
    EXPECT_GT(screen->footerView().frame().minX() + 1, 0);
    EXPECT_EQ(screen->footerView().minLabel().font().pointSize(), 18);
    picture("pre-route-landscape");
}

TEST_F(PreRouteScreenTest, ClosingInEditModeOnlyEndsItOtherwiseItLeavesAndDropsLateResults) {
    fromUserTo({3, 5});
    ASSERT_TRUE(ShownViews::tapAccessibilityLabel(*window, platform::localized("add stops")));
    // The first close is used up by ending edit mode, so the preview is still on top; the second
    // one below leaves it.
    ASSERT_TRUE(ShownViews::tapAccessibilityLabel(*window, platform::localized("close")));
    EXPECT_FALSE(screen->isEditing());
    EXPECT_EQ(navigation->topViewController(), screen.get());

    screen->userPositionChosen(indoorAt(0));  // its result arrives after the close
    // Counted while the new calculation is still pending. If its late result were drawn after the
    // close, the count would have grown by the last check.
    const auto drawn = map->drawn.size();
    ASSERT_TRUE(ShownViews::tapAccessibilityLabel(*window, platform::localized("close")));
    settle();
    EXPECT_EQ(navigation->topViewController(), mapScreen.get());
    EXPECT_EQ(map->drawn.size(), drawn);
    // Compares only the last two calls, whose order matters: the route is cleared from the map
    // before the map is given up.
    EXPECT_EQ(std::vector<std::string>(map->calls.end() - 2, map->calls.end()),
              (std::vector<std::string>{"clear", "leave"}));
}

// Adds recorders for analytics and guidance. Its constructor runs before SetUp() creates the
// screen, so the preview is built with the recording navigation screens.
class PreRouteStartTest : public PreRouteScreenTest {
protected:
    PreRouteStartTest() {
        _IndoorAnalytics::registerSink(analytics);
        neighbours.navigationScreens = navigationScreens;
    }
    // Unregisters the sink so that events from later tests do not reach this fixture's recorder.
    ~PreRouteStartTest() override { _IndoorAnalytics::registerSink(nullptr); }

    std::shared_ptr<RecordedEvents> analytics = std::make_shared<RecordedEvents>();
    std::shared_ptr<RecordingNavigationScreens> navigationScreens = std::make_shared<RecordingNavigationScreens>();
    // A reference into the recorder, so it has to be declared after it; it shows each guided route
    // as soon as it is recorded.
    const std::vector<Route>& guided = navigationScreens->guided;
};

TEST_F(PreRouteStartTest, DirectionsOpenTheListWhoseStartGuidesOnceItHasClosed) {
    fromUserTo({5});
    location->position = indoorAt(0);
    ASSERT_TRUE(ShownViews::tapText(*window, platform::localized("Directions")));
    settle();
    auto* list = dynamic_cast<InstructionViewController*>(navigation->presentedViewController());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->route(), screen->route);
    ASSERT_EQ(analytics->events.size(), 1u);
    EXPECT_EQ(analytics->events[0].first, "palvexa_show_instructions");
    // The route starts at the user, who has no place id, so the origin is reported as -1, while
    // the destination is the id of the route's last place.
    EXPECT_EQ(analytics->events[0].second.at("origin_id"), platform::Value(std::int64_t{-1}));
    EXPECT_EQ(analytics->events[0].second.at("destination_id"), platform::Value(screen->route->pois.back()->idPoi()));

    ASSERT_TRUE(ShownViews::tapText(*window, platform::localized("Start")));
    settle();
    // The list must be gone before guidance starts. The stack then holds three screens: the map
    // screen, the preview and the one pushed for guidance.
    EXPECT_EQ(navigation->presentedViewController(), nullptr);
    ASSERT_EQ(guided.size(), 1u);
    EXPECT_EQ(guided[0], *screen->route);
    EXPECT_EQ(navigation->viewControllers().size(), 3u);
    EXPECT_EQ(map->calls.back(), "leave");
    ASSERT_EQ(analytics->events.size(), 2u);
    EXPECT_EQ(analytics->events[1].first, "palvexa_route_started");
    // The label is the destination's name in its folded form for search, not as displayed.
    EXPECT_EQ(analytics->events[1].second.at("eventLabel"), platform::Value(platform::foldedForSearch(nameOf(5))));
}

TEST_F(PreRouteStartTest, WithinFifteenMetresOfTheDestinationOnItsFloorItSaysYouAreHere) {
    fromUserTo({5});
    std::vector<ShowActivityState> states;
    const auto token = platform::NotificationCenter::defaultCenter().addObserver(
        ShowActivityState::showActivityStateChanged, nullptr, [&](const auto& notification) {
            if (auto state = ShowActivityState::from(notification)) states.push_back(*state);
        });
    const auto destination = screen->route->pois.back();
    InLocation there;
    there.lon = destination->lon();
    // One degree of latitude is about 111 km, so 0.0001 is about 11 m, under the fifteen. The
    // longitude is the destination's own, so this offset is the whole distance.
    there.lat = destination->lat() + 0.0001;  // about 11 m north
    there.isIndoor = true;
    there.buildingID = destination->building();
    there.floorLevel = destination->level();
    location->position = there;
    ASSERT_TRUE(ShownViews::tapText(*window, platform::localized("Start")));
    settle();
    // Exactly one state is posted, and no guidance starts.
    EXPECT_EQ(states, (std::vector<ShowActivityState>{ShowActivityState::inDestination()}));
    EXPECT_TRUE(guided.empty());

    // The coordinates stay 11 m away and only the floor changes, so the guidance that now starts
    // shows that being near is not enough on another floor.
    there.floorLevel = destination->level() + 1;  // the floor above
    location->position = there;
    ASSERT_TRUE(ShownViews::tapText(*window, platform::localized("Start")));
    settle();
    EXPECT_EQ(guided.size(), 1u);
    // The observer writes to a local vector by reference, so it has to be removed before the test
    // returns.
    platform::NotificationCenter::defaultCenter().removeObserver(token);
}

}  // namespace
}  // namespace palvexa::testing
