// One walk along a route through the shared map controller: the controller hands every position it
// receives to the turn-by-turn engine, which draws the route on the controller's own route layer.
#include <array>
#include <cstdlib>

#include <gtest/gtest.h>

#include "FixtureAirports.h"
#include "Model/RouteModel/TurnByTurn.h"
#include "Model/_Airport.h"
#include "RouteWalker.h"
#include "SampleRoutePlaces.h"
#include "ViewControllers/Map/MainMapVController.h"
#include "platform/foundation/FileLocations.h"
#include "platform/map/MapRenderer.h"
#include "platform/map/NTEPSG3857.h"
#include "platform/testing/PicturesFolder.h"

namespace palvexa {
namespace {

// Walks a simulated traveller along a calculated route and checks both the engine's callbacks and
// the pixels on the map. The sample airport goes into a folder and a store, the calculator turns
// two places on one level into a route, and the map controller and engine are introduced to each
// other before the engine starts. The positions are then played in two halves, with a picture
// taken between them. Work on the map's screen objects goes through the main queue, and the
// store's executor supplies virtual time.
void onMain(const platform::Task& task) { platform::DispatchQueue::main().sync(task); }

// Records what the engine reports: a count of progress updates and the indices of finished
// stretches, in order. The empty overrides satisfy the interface, so a recalculation would leave
// no trace here.
struct CountingScreen : TurnByTurnDelegate {
    int updates = 0;
    std::vector<int> stretchEnds;
    void updateRouteInfoIn(const PointInRoute&, int, const OutdoorInfo&, const RouteProgress&) override { ++updates; }
    void showOutdoorMode(bool) override {}
    void recalculating(const RouteProgress&) override {}
    void endOfStretchRoute(int index) override { stretchEnds.push_back(index); }
    void shorterRouteAvailable(double, std::function<void(bool)>) override {}
};

// Lends the location service the same map the test drives; it answers null until the field is set.
struct SharedMapScreens : LocationScreens {
    std::shared_ptr<LocationMapScreen> map;
    std::shared_ptr<LocationMapScreen> sharedMap() const override { return map; }
};

TEST(RouteOnSharedMap, AWalkThroughTheControllerIsMatchedAndDrawnOnItsRouteLayer) {
    testing::StoredAirportsStore store;
    const auto sample = SampleRoutePlaces::generate(SampleAirportOptions::standard());
    // The folder name, the calculator's first argument and the engine's airport code must all be
    // "TEST".
    SampleRoutePlaces::writeAirportFolder(platform::FileLocations::libraryFolder() / "TEST", sample.graph,
                                          sample.config);
    std::shared_ptr<_Airport> airport;
    store.view->performAndWait([&] {
        airport = _Airport::insertInto(*store.view);
        airport->saveOrUpdateFromService(sample.airportAnswer);
    });
    RouteCalculator::Sources sources;
    // Captures the pointer by value, so the source keeps the airport alive on its own.
    sources.openAirport = [airport] { return airport; };
    auto calculator = std::make_shared<RouteCalculator>("TEST", sources);
    std::vector<std::shared_ptr<PlainPointToVisit>> onGround;
    for (const auto& place : sample.places)
        if (place->building() == 1 && place->level() == 101) onGround.push_back(place);
    // Index 3 is the destination below, so fewer than four places must stop the test here.
    ASSERT_GE(onGround.size(), 4u);
    const InLocation origin{onGround[0]->lon(), onGround[0]->lat(), true, 1, 101};
    std::optional<Route> route;
    // A failed calculation leaves the route empty. The check follows with no executor run between,
    // so the answer has to arrive before this call returns.
    calculator->routeFrom(origin, {onGround[3]}, {0}, [&](bool ok, std::optional<Route> r, bool) {
        if (ok) route = std::move(r);
    });
    ASSERT_TRUE(route);

    std::shared_ptr<MainMapVController> map;
    onMain([&] { map = MainMapVController::make({}); });
    // The route preview leaves the map on the user's floor; the route is drawn on the floor shown.
    onMain([&] { map->selectTerminal(1, 101); });
    auto screens = std::make_shared<SharedMapScreens>();
    screens->map = map;
    const auto service = MultisourceLocation::make({nullptr, nullptr, screens, nullptr});
    TurnByTurn::Sources engineSources;
    engineSources.airportIcao = [] { return std::string("TEST"); };
    const auto engine = TurnByTurn::make(*route, calculator, service, engineSources);
    const auto screen = std::make_shared<CountingScreen>();
    engine->setDelegate(screen);
    // The link is made in both directions before the start: the engine needs the map to draw on,
    // and the map needs the engine to pass positions to.
    engine->setMapVController(map);
    map->setTurnByTurn(engine);
    onMain([&] { engine->start(); });
    store.executor.runUntilIdle();

    const auto positions = testing::RouteWalker::walk(*route);
    // With 101 positions this is 50: indices 0 to 49 are played first and 50 to 100 later. The
    // pixel checks reach three positions either side, so the walk needs at least seven.
    const auto halfway = positions.size() / 2;
    testing::RouteWalker::play({positions.begin(), positions.begin() + static_cast<std::ptrdiff_t>(halfway)}, 1,
                               [map](const InLocation& location) { map->userNewLocation(location); });
    store.executor.advanceBy(static_cast<double>(halfway) + 1);
    // Fifty positions played must give 51 updates.
    EXPECT_EQ(screen->updates, static_cast<int>(halfway) + 1) << "the start and every position on the way";

    const auto layer = map->routeLayer();
    ASSERT_TRUE(layer);
    const auto layers = map->mapView()->getLayers()->getAll();
    EXPECT_NE(std::find(layers.begin(), layers.end(), layer), layers.end());
    const auto drawn = layer->getDataSource()->getAll();
    // Counts line elements alone; other kinds of element on the layer don't help to reach four.
    EXPECT_GE(
        std::ranges::count_if(drawn.items(),
                              [](const auto& e) { return std::dynamic_pointer_cast<platform::NTLine>(e) != nullptr; }),
        4);
    const auto middle =
        platform::NTEPSG3857().fromWgs84({positions[halfway].location.lon, positions[halfway].location.lat});
    // The camera is placed before rendering and must stay put until the pixels are read, because
    // the lookup projects positions through the live view into the finished picture.
    map->mapView()->setFocusPos(middle, 0);
    map->mapView()->setZoom(19, 0);
    const auto halfwayDrawn = platform::MapRenderer::render(*map->mapView());
    platform::MapRenderer::writePNG(*halfwayDrawn,
                                    (platform::testing::picturesFolder("route") / "shared-map-halfway.png").string());
    // Where the walker was some seconds before and after the halfway point: the walked part greyed,
    // the way ahead in the route's blue.
    const auto drawnAt = [&](std::size_t index) {
        const auto& location = positions[index].location;
        const auto screen = map->mapView()->mapToScreen(platform::NTEPSG3857().fromWgs84({location.lon, location.lat}));
        const auto argb =
            halfwayDrawn->image()->pixel(static_cast<int>(screen.getX()), static_cast<int>(screen.getY()));
        return std::array<int, 3>{static_cast<int>(argb >> 16 & 0xFF), static_cast<int>(argb >> 8 & 0xFF),
                                  static_cast<int>(argb & 0xFF)};
    };
    const auto [walkedRed, walkedGreen, walkedBlue] = drawnAt(halfway - 3);
    // Grey has red and blue close together: 160 and 165 pass, while 48 and 192 differ by 144 and
    // fail.
    EXPECT_LT(std::abs(walkedBlue - walkedRed), 40) << "grey behind the walker";
    // The limit is 660, and pure white sums to 765.
    EXPECT_LT(walkedRed + walkedGreen + walkedBlue, 3 * 220) << "drawn, not the white ground";
    const auto [aheadRed, aheadGreen, aheadBlue] = drawnAt(halfway + 3);
    EXPECT_GT(aheadBlue, aheadRed + 60) << "blue ahead of the walker";

    // Starts at the position the first half stopped short of, so none is skipped or sent twice.
    testing::RouteWalker::play({positions.begin() + static_cast<std::ptrdiff_t>(halfway), positions.end()}, 1,
                               [map](const InLocation& location) { map->userNewLocation(location); });
    store.executor.advanceBy(static_cast<double>(positions.size() - halfway) + 1);
    // Comparing the whole list also catches a stretch reported twice.
    EXPECT_EQ(screen->stretchEnds, std::vector<int>{0});
    EXPECT_TRUE(engine->pause());
    // Detaches the engine from the map before both go out of scope.
    onMain([&] { map->setTurnByTurn({}); });
}

}  // namespace
}  // namespace palvexa
