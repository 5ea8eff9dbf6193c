/*
 * Builds the route preview over an airport written to disk and held by a data manager, and gives
 * tests the steps to open it and read it back. SetUp writes the folder, opens the airport,
 * connects the module and picks three POIs before it makes the screen. Preview, search and box
 * share one location object, so a position a test sets counts at their next read. openFromCard
 * puts the screen on the stack and settle runs the virtual clock, after which rows and listIds
 * read the result. TearDown takes back what was registered outside the fixture.
 */
#include "PreviewOnStoredAirport.h"

#include <filesystem>
#include <map>
#include <set>

#include "Model/DataManager.h"
#include "Model/RouteModel/PMROption.h"
#include "Model/_Airport.h"
#include "Model/_Building.h"
#include "Model/_Poi.h"
#include "Module/IndoorModule.h"
#include "SampleRoutePlaces.h"
#include "StoredAirports.h"
#include "ViewControllers/Boxes/MultiPoiBoxVController.h"
#include "ViewControllers/SearchViewControllers/EmbededViewController/StartSearchTVController.h"
#include "ViewControllers/SearchViewControllers/MainSearchViewController.h"
#include "platform/ui/testing/PictureProbes.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/FileLocations.h"
#include "platform/foundation/Localization.h"
#include "platform/store/FetchRequest.h"
#include "platform/testing/PicturesFolder.h"
#include "platform/ui/ViewRenderer.h"

namespace palvexa::testing {

namespace {

// The fed position, read at each call.
class FedPosition final : public UserPositionSource {
public:
    explicit FedPosition(std::shared_ptr<const FedLocationService> service) : service_(std::move(service)) {}
    std::optional<InLocation> userPosition() const override { return service_->userPosition(); }

private:
    std::shared_ptr<const FedLocationService> service_;
};

}  // namespace

// The real search screen and box over the stored airport and the fed position.
class PreviewOnStoredAirportTest::StoredPointSelection final : public PreRoutePointSelection {
public:
    explicit StoredPointSelection(PreviewOnStoredAirportTest& test) : test_(test) {}
    std::shared_ptr<platform::ui::ViewController> makeSearchScreen(bool userPositionSelectable) override {
        auto search = std::make_shared<MainSearchViewController>(test_.searchServices());
        search->userPositionSelectable = userPositionSelectable;
        return search;
    }
    std::shared_ptr<MultiPoiBoxVController> makeBox(platform::ui::WeakRef<MultiPoiBoxOpener> opener) override {
        MultiPoiBoxNeighbours neighbours;
        neighbours.opener = opener;
        neighbours.dataManager = test_.stored.manager;
        neighbours.position = std::make_shared<FedPosition>(test_.location);
        // The manager is asked at each call, so the box gets the airport open at that moment, not
        // the one open when the box was made.
        neighbours.routeSources.openAirport = [manager = test_.stored.manager] { return manager->crtAirport(); };
        neighbours.routeSources.openAirportControls = [] { return std::nullopt; };
        neighbours.routeSources.userPosition = [location = test_.location] { return location->position; };
        return std::make_shared<MultiPoiBoxVController>(std::move(neighbours));
    }
    std::shared_ptr<platform::ManagedObjectContext> viewContext() const override {
        return test_.stored.manager->container().viewContext();
    }

private:
    // A plain reference: this object must not be used after the fixture is gone.
    PreviewOnStoredAirportTest& test_;
};

void PreviewOnStoredAirportTest::SetUp() {
    // Tests compare rows with English texts such as "Your location", so the language is set before
    // anything is shown.
    platform::setPreferredLanguages({"en"});
    // The route calculator looks for its graph in the Library, in a folder named by the ICAO code,
    // so the folder name has to be the stored airport's code.
    SampleRoutePlaces::writeAirportFolder(platform::FileLocations::libraryFolder() / writtenAirport().icao,
                                          writtenAirport(), scratch.path());
    airport = stored.openAsCurrent();
    // Gives work queued by the opening a turn without moving the virtual clock.
    executor.advanceBy(0);
    IndoorModule::connectNeighbours({std::make_shared<StoredAirports>(stored.manager), location, nullptr, nullptr});
    _IndoorAnalytics::registerSink(analytics);
    // Needs the airport opened above to look up buildings. With fewer than three places the
    // assertion ends SetUp and the test body is skipped, so tests may index 0 to 2 freely.
    places = threeNamedPoisOnATerminalLevel();
    ASSERT_EQ(places.size(), 3u);

    auto neighbours = processPreRouteNeighbours();
    neighbours.map = map;
    neighbours.calculatorSources.openAirport = [this] { return stored.manager->crtAirport(); };
    neighbours.calculatorSources.openAirportControls = [] { return std::nullopt; };
    neighbours.pointSelection = std::make_shared<StoredPointSelection>(*this);
    // Runs after the fixture's values are set, so a test's override wins, and before the move
    // below, which hands the neighbours to the screen.
    wire(neighbours);
    screen = std::make_shared<PreRouteViewController>(std::move(neighbours));
    show(navigation);
}

// The sink, the neighbours and the saved option outlive the fixture and would reach the next test.
// Option 0 is the one that forbids no connector.
void PreviewOnStoredAirportTest::TearDown() {
    _IndoorAnalytics::registerSink(nullptr);
    IndoorModule::connectNeighbours({});
    PMROption::saveValue({0});
}

platform::ManagedObjectContext& PreviewOnStoredAirportTest::view() {
    return *stored.manager->container().viewContext();
}

// Groups the fitting POIs by building and level and returns the first group that reached three.
// The fetch is sorted by id and the map by building, then level, so every run picks the same
// places. If no level has three, the result is empty and SetUp fails on its size.
std::vector<std::shared_ptr<_Poi>> PreviewOnStoredAirportTest::threeNamedPoisOnATerminalLevel() {
    const auto pois = view().fetch(platform::FetchRequest<_Poi>{
        _Poi::entityName, platform::key("icao") == writtenAirport().icao, {{"idPoi", true}}});
    std::map<std::pair<std::int64_t, std::int64_t>, std::vector<std::shared_ptr<_Poi>>> byPlace;
    std::set<std::string> names;
    for (const auto& poi : *pois) {
        const auto building = airport->buildingFrom(poi->building());
        if (!poi->pat_nombre() || !building || building->category() != "TERMINAL" || !poi->routable()) continue;
        // The set spans the whole airport: a name kept on one level drops the same name on
        // another, so a name in a row points to a single place. A name is used up even when its
        // level's list is already full.
        if (!names.insert(*poi->pat_nombre()).second) continue;  // one POI per name
        auto& list = byPlace[{poi->building(), poi->level()}];
        // Stopping at three keeps the lowest ids and lets the size test below mean "three or more
        // were found".
        if (list.size() < 3) list.push_back(poi);
    }
    for (const auto& [place, list] : byPlace) {
        if (list.size() == 3) return list;
    }
    return {};
}

SearchServices PreviewOnStoredAirportTest::searchServices() {
    SearchServices services;
    services.dataManager = stored.manager;
    services.position = std::make_shared<FedPosition>(location);
    services.startPage = std::make_shared<StartSearchPages>();
    return services;
}

// Work that comes due can ask for layout, and layout can start more work, so the two alternate for
// four turns. The clock moves on by 4 in all.
void PreviewOnStoredAirportTest::settle() {
    for (int turn = 0; turn < 4; ++turn) {
        executor.advanceBy(1);
        window->layoutIfNeeded();
    }
}

// The list is set before the push, so the screen has its destination by the time it appears.
void PreviewOnStoredAirportTest::openFromCard(const std::shared_ptr<_Poi>& destination) {
    screen->listOfpois = {pointToVisit(destination)};
    navigation->pushViewController(screen, false);
    settle();
}

// Asks the screen for each cell after a reload instead of reading drawn cells, so a row outside
// the visible area is returned too.
std::vector<std::string> PreviewOnStoredAirportTest::rows() {
    auto& table = screen->headerView().pointsTableView();
    table.reloadData();
    std::vector<std::string> texts;
    for (int row = 0; row < table.numberOfRows(0); ++row)
        texts.push_back(screen->cellForRow(table, {0, row})->textLabel().text());
    return texts;
}

std::vector<std::int64_t> PreviewOnStoredAirportTest::listIds() {
    std::vector<std::int64_t> ids;
    for (const auto& point : screen->listOfpois) ids.push_back(point->idPoi());
    return ids;
}

// An index past the picked places throws; the fallback text is not reached for them, since
// nameless POIs are never picked.
std::string PreviewOnStoredAirportTest::name(size_t index) { return places.at(index)->pat_nombre().value_or(""); }

void PreviewOnStoredAirportTest::picture(const std::string& file) {
    window->layoutIfNeeded();
    platform::ui::checkedPicture(*window, platform::testing::picturesFolder("route-screens") / (file + ".png"));
}

void PreviewOnStoredAirportTest::pictureWithTextsMissing(const std::string& file) {
    window->layoutIfNeeded();
    const platform::ui::PictureProbes probes(platform::ui::ViewRenderer::writePNG(
        *window, platform::testing::picturesFolder("route-screens") / (file + ".png")));
    EXPECT_TRUE(probes.isNotBlank()) << file;
}

}  // namespace palvexa::testing
