// Choosing the route preview's points through the real search screen and the real box of
// candidates, on the stored sample airport with its navigation graph, on virtual time: the origin
// from "your location", a stop inserted before the destination, the box's role texts, taps on the
// map's markers and the new destination's event. Pictures go to pictures/route-screens/.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include <gtest/gtest.h>

#include "Analytics/_IndoorAnalytics.h"
#include "Model/DataManager.h"
#include "Model/RouteModel/PMROption.h"
#include "Model/_Airport.h"
#include "Model/_Building.h"
#include "Model/_Poi.h"
#include "Module/IndoorModule.h"
#include "ModuleSandbox.h"
#include "RouteScreensFixture.h"
#include "SampleRoutePlaces.h"
#include "StoredAirports.h"
#include "StoredSampleAirport.h"
#include "ViewControllers/Boxes/MultiPoiBoxVController.h"
#include "ViewControllers/PreRoute/PreRouteViewController.h"
#include "ViewControllers/SearchViewControllers/EmbededViewController/ListResultViewController.h"
#include "ViewControllers/SearchViewControllers/EmbededViewController/StartSearchTVController.h"
#include "ViewControllers/SearchViewControllers/MainSearchViewController.h"
#include "WrittenSampleAirport.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/FileLocations.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/ZipArchive.h"
#include "platform/store/FetchRequest.h"
#include "platform/testing/PicturesFolder.h"
#include "platform/testing/ScratchFolder.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ViewRenderer.h"
#include "platform/ui/testing/SimulatedUser.h"
#include "platform/ui/testing/UiTestSupport.h"

namespace palvexa::testing {
namespace {

using platform::ui::SimulatedUser;
using Position = PreRouteViewController::PointPosition;

std::string readText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

struct PassiveMap : PreRouteMap {
    void catchMap(platform::ui::View&, platform::ui::View&) override {}
    void leaveMap() override {}
    void startPreRoute(const Route&) override {}
    void clearPreRoute() override {}
    void setTwoButtonsHidden(bool) override {}
};

struct RecordingAnalytics : AnalyticsSink {
    std::vector<std::pair<std::string, platform::Value::Dictionary>> events;
    void logEvent(const std::string& name, const platform::Value::Dictionary& parameters) override {
        events.emplace_back(name, parameters);
    }
};

class PointSelectionTest : public platform::ui::UiTest {
protected:
    ClosedReadApi readApi;
    ModuleSandbox moduleSandbox;
    platform::testing::ScratchFolder scratch;  // the app's files, before the store is made
    StoredSampleAirport stored{writtenAirport()};
    std::shared_ptr<FedLocationService> location = std::make_shared<FedLocationService>();
    std::shared_ptr<RecordingAnalytics> analytics = std::make_shared<RecordingAnalytics>();
    std::shared_ptr<_Airport> airport;
    std::shared_ptr<platform::ui::NavigationController> navigation =
        std::make_shared<platform::ui::NavigationController>(std::make_shared<platform::ui::ViewController>());
    std::shared_ptr<PreRouteViewController> screen = std::make_shared<PreRouteViewController>();
    std::vector<std::shared_ptr<_Poi>> places;  // three POIs of one terminal level, by id

    void SetUp() override {
        platform::setPreferredLanguages({"en"});
        const auto unpacked = platform::zip::extractToNewFolder(writtenAirport().cartographyFile, scratch.path());
        ASSERT_TRUE(unpacked);
        SampleRoutePlaces::writeAirportFolder(platform::FileLocations::libraryFolder() / writtenAirport().icao,
                                              readText(*unpacked / "navigation.geojson"),
                                              readText(*unpacked / "config.json"));
        const auto airports = view().fetch(
            platform::FetchRequest<_Airport>{_Airport::entityName, platform::key("icao") == writtenAirport().icao, {}});
        ASSERT_EQ(airports->size(), 1u);
        airport = airports->front();
        platform::onMain([&] { stored.manager->setCrtAirport(airport); });
        executor.advanceBy(0);
        IndoorModule::connectNeighbours({std::make_shared<StoredAirports>(stored.manager), location, nullptr, nullptr});
        _IndoorAnalytics::registerSink(analytics);
        places = threeNamedPoisOnATerminalLevel();
        ASSERT_EQ(places.size(), 3u);

        screen->map = std::make_shared<PassiveMap>();
        screen->calculatorSources.openAirport = [this] { return stored.manager->crtAirport(); };
        screen->calculatorSources.openAirportControls = [] { return std::nullopt; };
        screen->pointSelection = selection();
        show(navigation);
    }
    void TearDown() override {
        _IndoorAnalytics::registerSink(nullptr);
        IndoorModule::connectNeighbours({});
        PMROption::saveValue({0});
    }

    platform::ManagedObjectContext& view() { return *stored.manager->container().viewContext(); }

    std::vector<std::shared_ptr<_Poi>> threeNamedPoisOnATerminalLevel() {
        const auto pois = view().fetch(platform::FetchRequest<_Poi>{
            _Poi::entityName, platform::key("icao") == writtenAirport().icao, {{"idPoi", true}}});
        std::map<std::pair<std::int64_t, std::int64_t>, std::vector<std::shared_ptr<_Poi>>> byPlace;
        std::set<std::string> names;
        for (const auto& poi : *pois) {
            const auto building = airport->buildingFrom(poi->building());
            if (!poi->pat_nombre() || !building || building->category() != "TERMINAL" || !poi->routable()) continue;
            if (!names.insert(*poi->pat_nombre()).second) continue;  // one POI per name
            auto& list = byPlace[{poi->building(), poi->level()}];
            if (list.size() < 3) list.push_back(poi);
        }
        for (const auto& [place, list] : byPlace) {
            if (list.size() == 3) return list;
        }
        return {};
    }

    SearchServices searchServices() {
        SearchServices services;
        services.dataManager = stored.manager;
        services.userPosition = [this] { return location->position; };
        services.makeStartPage = [services](MainSearchViewController& search) {
            return makeStartSearchPage(search, services);
        };
        return services;
    }
    PreRoutePointSelection selection() {
        PreRoutePointSelection selection;
        selection.makeSearchScreen = [this](bool userPositionSelectable) {
            auto search = std::make_shared<MainSearchViewController>(searchServices());
            search->userPositionSelectable = userPositionSelectable;
            return search;
        };
        selection.makeBox = [this] {
            MultiPoiBoxNeighbours neighbours;
            neighbours.dataManager = stored.manager;
            neighbours.userPosition = [this] { return location->position; };
            neighbours.routeSources.openAirport = [this] { return stored.manager->crtAirport(); };
            neighbours.routeSources.openAirportControls = [] { return std::nullopt; };
            neighbours.routeSources.userPosition = neighbours.userPosition;
            return std::make_shared<MultiPoiBoxVController>(std::move(neighbours));
        };
        selection.viewContext = [this] { return stored.manager->container().viewContext(); };
        selection.userPosition = [this] { return location->position; };
        return selection;
    }

    InLocation indoorBeside(const _Poi& poi) const {
        InLocation position;
        position.lon = poi.lon() + 0.0001;
        position.lat = poi.lat();
        position.isIndoor = true;
        position.buildingID = poi.building();
        position.floorLevel = poi.level();
        return position;
    }
    void settle() {
        for (int turn = 0; turn < 4; ++turn) {
            executor.advanceBy(1);
            window->layoutIfNeeded();
        }
    }
    // As the map's card opens the preview: the destination alone.
    void openFromCard(const std::shared_ptr<_Poi>& destination) {
        screen->listOfpois = {pointToVisit(destination)};
        navigation->pushViewController(screen, false);
        settle();
    }
    MainSearchViewController* shownSearch() {
        return dynamic_cast<MainSearchViewController*>(navigation->topViewController());
    }
    std::vector<std::string> rows() {
        auto& table = screen->headerView().pointsTableView();
        table.reloadData();
        std::vector<std::string> texts;
        for (int row = 0; row < table.numberOfRows(0); ++row)
            texts.push_back(screen->cellForRow(table, {0, row})->textLabel().text());
        return texts;
    }
    std::vector<std::int64_t> listIds() {
        std::vector<std::int64_t> ids;
        for (const auto& point : screen->listOfpois) ids.push_back(point->idPoi());
        return ids;
    }
    std::string name(size_t index) { return places.at(index)->pat_nombre().value_or(""); }
    void picture(const std::string& file) {
        window->layoutIfNeeded();
        platform::ui::ViewRenderer::writePNG(*window,
                                             platform::testing::picturesFolder("route-screens") / (file + ".png"));
    }
};

TEST_F(PointSelectionTest, FromTheCardTheSearchGivesTheUsersOriginAndTheBoxAStopBeforeTheDestination) {
    location->position = indoorBeside(*places[0]);
    openFromCard(places[2]);
    EXPECT_EQ(rows(), (std::vector<std::string>{"Choose starting point", name(2)}));

    // The origin row opens the search, which offers the user's own position.
    ASSERT_TRUE(SimulatedUser::tap(*screen->headerView().pointsTableView().cellForRow({0, 0})));
    settle();
    auto* search = shownSearch();
    ASSERT_NE(search, nullptr);
    EXPECT_TRUE(search->userPositionSelectable);
    auto* start = dynamic_cast<StartSearchTVController*>(search->startSearchTVC.get());
    ASSERT_NE(start, nullptr);
    picture("point-selection-search");
    start->didSelectRow(*start->tableView, {0, 0});
    settle();
    EXPECT_EQ(navigation->topViewController(), screen.get());
    ASSERT_TRUE(screen->route);
    EXPECT_TRUE(screen->route->isUserOrigin);
    EXPECT_EQ(rows(), (std::vector<std::string>{"Your location", name(2)}));

    // A stop: the placeholder row in edit mode, a search by name, the box's route button.
    ASSERT_TRUE(SimulatedUser::tap(screen->headerView().addPointToVisitButton()));
    screen->didSelectRow(screen->headerView().pointsTableView(), {0, 1});
    EXPECT_EQ(screen->indexSelected(), Position::preLast);
    settle();
    search = shownSearch();
    ASSERT_NE(search, nullptr);
    SimulatedUser::type(*search->searchTextField, name(1));
    executor.advanceBy(MainSearchViewController::kDebounceSeconds);
    search->searchTextField->resignFirstResponder();
    window->layoutIfNeeded();
    auto& results = search->listResultVC->searchFiltaredResult;
    const auto row = std::find_if(results.begin(), results.end(),
                                  [&](const auto& group) { return group.front()->idPoi() == places[1]->idPoi(); });
    ASSERT_NE(row, results.end());
    search->listResultVC->didSelectRow(*search->listResultVC->listTableView,
                                       {0, static_cast<int>(row - results.begin())});
    settle();
    EXPECT_EQ(navigation->topViewController(), screen.get());
    auto& box = screen->multiPoiVC();
    ASSERT_EQ(box.currentPois().size(), 1u);
    EXPECT_EQ(box.currentPois().front()->idPoi(), places[1]->idPoi());
    EXPECT_EQ(box.multiboxDetailDefaulText, "Select as stop");
    EXPECT_EQ(box.routeButton->detailLabelText(), "Select as stop");
    EXPECT_FALSE(box.isDestinationSelection);
    EXPECT_TRUE(screen->footerView().accessibilityElementsHidden());
    picture("point-selection-stop-box");

    box.routeButtonPressed(*box.routeButton);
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
    screen->poiClicked(places[1]->idPoi());  // no route yet: the origin
    settle();
    EXPECT_EQ(screen->indexSelected(), Position::first);
    EXPECT_EQ(screen->multiPoiVC().routeButton->detailLabelText(), "Select as origin");

    screen->userPositionChosen(location->position);
    settle();
    ASSERT_TRUE(screen->route && screen->route->isUserOrigin);
    screen->poiClicked(999'999'999);  // not stored: nothing
    settle();
    EXPECT_EQ(screen->indexSelected(), Position::last);
    EXPECT_EQ(screen->multiPoiVC().currentPois().front()->idPoi(), places[1]->idPoi());

    screen->poiClicked(places[1]->idPoi());
    settle();
    auto& box = screen->multiPoiVC();
    EXPECT_EQ(box.routeButton->detailLabelText(), "Select as destination");
    EXPECT_TRUE(box.isDestinationSelection);
    box.routeButtonPressed(*box.routeButton);
    settle();
    EXPECT_EQ(listIds(), (std::vector<std::int64_t>{places[1]->idPoi()}));
    ASSERT_FALSE(analytics->events.empty());
    const auto& [event, parameters] = analytics->events.back();
    EXPECT_EQ(event, "palvexa_show_route");
    EXPECT_EQ(parameters.at("origin_id"), platform::Value(std::int64_t{-1}));
    EXPECT_EQ(parameters.at("destination_id"), platform::Value(places[1]->idPoi()));

    screen->addPointToVisistPressed();
    screen->poiClicked(places[2]->idPoi());
    settle();
    EXPECT_EQ(screen->indexSelected(), Position::preLast);
    EXPECT_EQ(box.routeButton->detailLabelText(), "Select as stop");
    ASSERT_TRUE(box.otherPois);
    EXPECT_EQ(box.otherPois->size(), 1u);
}

TEST_F(PointSelectionTest, TheUsersPositionFromTheSearchDropsTheStopsAndNeedsAPosition) {
    location->position = indoorBeside(*places[0]);
    openFromCard(places[2]);
    screen->userPositionChosen(location->position);
    settle();
    screen->listOfpois = {pointToVisit(places[1]), pointToVisit(places[2])};
    const auto chooseUser = [&] {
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
