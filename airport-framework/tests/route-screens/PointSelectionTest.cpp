// Choosing the route preview's points through the real search screen and the real box of
// candidates, on the stored sample airport with its navigation graph, on virtual time: the origin
// from "your location", a stop inserted before the destination, the box's role texts, taps on the
// map's markers and the new destination's event. Pictures go to pictures/route-screens/.
#include <algorithm>

#include <gtest/gtest.h>

#include "Model/_Poi.h"
#include "PreviewOnStoredAirport.h"
#include "ViewControllers/Boxes/MultiPoiBoxVController.h"
#include "ViewControllers/SearchViewControllers/EmbededViewController/ListResultViewController.h"
#include "ViewControllers/SearchViewControllers/MainSearchViewController.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/testing/ShownViews.h"
#include "platform/ui/testing/SimulatedUser.h"

namespace palvexa::testing {
namespace {

using platform::ui::ShownViews;
using platform::ui::SimulatedUser;
using Position = PreRouteViewController::PointPosition;

using PointSelectionTest = PreviewOnStoredAirportTest;

MainSearchViewController* shownSearch(platform::ui::NavigationController& navigation) {
    return dynamic_cast<MainSearchViewController*>(navigation.topViewController());
}

TEST_F(PointSelectionTest, FromTheCardTheSearchGivesTheUsersOriginAndTheBoxAStopBeforeTheDestination) {
    location->position = indoorBeside(*places[0]);
    openFromCard(places[2]);
    EXPECT_EQ(rows(), (std::vector<std::string>{"Choose starting point", name(2)}));

    // The origin row opens the search, which offers the user's own position.
    ASSERT_TRUE(ShownViews::tapText(*window, "Choose starting point"));
    settle();
    auto* search = shownSearch(*navigation);
    ASSERT_NE(search, nullptr);
    EXPECT_TRUE(search->userPositionSelectable);
    picture("point-selection-search");
    ASSERT_TRUE(ShownViews::tapText(*window, platform::localized("YOUR LOCATION")));
    settle();
    EXPECT_EQ(navigation->topViewController(), screen.get());
    ASSERT_TRUE(screen->route);
    EXPECT_TRUE(screen->route->isUserOrigin);
    EXPECT_EQ(rows(), (std::vector<std::string>{"Your location", name(2)}));

    // A stop: the placeholder row in edit mode, a search by name, the box's route button.
    ASSERT_TRUE(ShownViews::tapAccessibilityLabel(*window, platform::localized("add stops")));
    window->layoutIfNeeded();
    ASSERT_TRUE(ShownViews::tapText(*window, "Select a stop"));
    EXPECT_EQ(screen->indexSelected(), Position::preLast);
    settle();
    search = shownSearch(*navigation);
    ASSERT_NE(search, nullptr);
    EXPECT_TRUE(SimulatedUser::type(*search->searchTextField, name(1)));
    executor.advanceBy(MainSearchViewController::kDebounceSeconds);
    search->searchTextField->resignFirstResponder();
    window->layoutIfNeeded();
    auto& results = search->listResultVC->searchFiltaredResult;
    const auto row = std::find_if(results.begin(), results.end(),
                                  [&](const auto& group) { return group.front()->idPoi() == places[1]->idPoi(); });
    ASSERT_NE(row, results.end());
    auto& list = *search->listResultVC->listTableView;
    const platform::ui::IndexPath path{0, static_cast<int>(row - results.begin())};
    list.scrollToRow(path, platform::ui::TableViewScrollPosition::middle, false);
    window->layoutIfNeeded();
    ASSERT_NE(list.cellForRow(path), nullptr);
    ASSERT_TRUE(SimulatedUser::tap(*list.cellForRow(path)));
    settle();
    EXPECT_EQ(navigation->topViewController(), screen.get());
    ASSERT_NE(screen->multiPoiVC(), nullptr);
    auto& box = *screen->multiPoiVC();
    ASSERT_EQ(box.currentPois().size(), 1u);
    EXPECT_EQ(box.currentPois().front()->idPoi(), places[1]->idPoi());
    EXPECT_EQ(box.multiboxDetailDefaulText, "Select as stop");
    EXPECT_EQ(box.routeButton->detailLabelText(), "Select as stop");
    EXPECT_FALSE(box.isDestinationSelection);
    EXPECT_TRUE(screen->footerView().accessibilityElementsHidden());
    picture("point-selection-stop-box");

    ASSERT_TRUE(ShownViews::tapText(*window, "Select as stop"));
    settle();
    EXPECT_FALSE(screen->footerView().accessibilityElementsHidden());
    EXPECT_EQ(listIds(), (std::vector<std::int64_t>{places[1]->idPoi(), places[2]->idPoi()}));
    ASSERT_EQ(screen->route->pois.size(), 2u);
    EXPECT_EQ(screen->route->pois.front()->idPoi(), places[1]->idPoi());
    EXPECT_TRUE(screen->route->isUserOrigin);
    picture("point-selection-stop-added");
}

TEST_F(PointSelectionTest, AMarkerTapProposesTheRoleOfTheModeAndANewDestinationIsAnnounced) {
    location->position = indoorBeside(*places[0]);
    openFromCard(places[2]);
    map->tapMarker(places[1]->idPoi());  // no route yet: the origin
    settle();
    EXPECT_EQ(screen->indexSelected(), Position::first);
    ASSERT_NE(screen->multiPoiVC(), nullptr);
    EXPECT_EQ(screen->multiPoiVC()->routeButton->detailLabelText(), "Select as origin");

    // The origin as the search's "your location" row hands it (tapped in the test above).
    screen->userPositionChosen(location->position);
    settle();
    ASSERT_TRUE(screen->route && screen->route->isUserOrigin);
    map->tapMarker(999'999'999);  // not stored: nothing
    settle();
    EXPECT_EQ(screen->indexSelected(), Position::last);
    EXPECT_EQ(screen->multiPoiVC()->currentPois().front()->idPoi(), places[1]->idPoi());

    map->tapMarker(places[1]->idPoi());
    settle();
    auto& box = *screen->multiPoiVC();
    EXPECT_EQ(box.routeButton->detailLabelText(), "Select as destination");
    EXPECT_TRUE(box.isDestinationSelection);
    ASSERT_TRUE(ShownViews::tapText(*window, "Select as destination"));
    settle();
    EXPECT_EQ(listIds(), (std::vector<std::int64_t>{places[1]->idPoi()}));
    ASSERT_FALSE(analytics->events.empty());
    const auto& [event, parameters] = analytics->events.back();
    EXPECT_EQ(event, "palvexa_show_route");
    EXPECT_EQ(parameters.at("origin_id"), platform::Value(std::int64_t{-1}));
    EXPECT_EQ(parameters.at("destination_id"), platform::Value(places[1]->idPoi()));

    ASSERT_TRUE(ShownViews::tapAccessibilityLabel(*window, platform::localized("add stops")));
    map->tapMarker(places[2]->idPoi());
    settle();
    EXPECT_EQ(screen->indexSelected(), Position::preLast);
    EXPECT_EQ(box.routeButton->detailLabelText(), "Select as stop");
    ASSERT_TRUE(box.otherPois);
    EXPECT_EQ(box.otherPois->size(), 1u);
}

TEST_F(PointSelectionTest, TheUsersPositionFromTheSearchDropsTheStopsAndNeedsAPosition) {
    location->position = indoorBeside(*places[0]);
    openFromCard(places[2]);
    screen->userPositionChosen(location->position);  // as the search's "your location" row hands it
    settle();
    screen->listOfpois = {pointToVisit(places[1]), pointToVisit(places[2])};
    const auto chooseUser = [&] {
        // Opened directly: the rows that open it would first enter edit mode over the list set by hand.
        screen->searchButtonPressed(Position::preLast);
        settle();
        postSearchSelection({}, true);
        settle();
    };
    location->position.reset();
    chooseUser();
    EXPECT_EQ(screen->listOfpois.size(), 2u) << "no position: ignored";

    location->position = indoorBeside(*places[0]);
    chooseUser();
    EXPECT_EQ(listIds(), (std::vector<std::int64_t>{places[2]->idPoi()}));
    ASSERT_TRUE(screen->route);
    EXPECT_TRUE(screen->route->isUserOrigin);
}

}  // namespace
}  // namespace palvexa::testing
