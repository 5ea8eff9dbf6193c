/*
 * Stores a generated sample airport with its POIs, connects it to the module and computes routes
 * to hold against what the screens show. The sample is generated once per process; each fixture
 * writes its graph and configuration to the Library, saves the rows and then connects the module.
 * The route methods share a helper that makes a new calculator over the same folder and airport,
 * so their answers do not depend on a screen's calculator. The destructor disconnects the module
 * and resets the main screen.
 */
#include "RouteScreensFixture.h"

#include <algorithm>

#include "Model/RouteModel/RouteCalculator.h"
#include "Model/_Poi.h"
#include "Module/IndoorModule.h"
#include "SamplePoiRows.h"
#include "StoreDataManager.h"
#include "platform/ui/testing/PictureProbes.h"
#include "platform/foundation/FileLocations.h"
#include "platform/store/FetchRequest.h"
#include "platform/testing/PicturesFolder.h"
#include "platform/ui/Traits.h"
#include "platform/ui/ViewRenderer.h"

namespace palvexa::testing {

int RecordedEvents::count(const std::string& name) const {
    return static_cast<int>(std::ranges::count_if(events, [&](const auto& e) { return e.first == name; }));
}

// Built on the first call and never deleted, so the reference stays valid until the process ends,
// even while other statics are destroyed.
const SampleRoutePlaces& RouteScreensTest::sample() {
    static const auto* places = new SampleRoutePlaces(SampleRoutePlaces::generate(SampleAirportOptions::standard()));
    return *places;
}

// The folder name must stay the code that computed() gives its calculator, or no graph is found.
RouteScreensTest::RouteScreensTest() {
    SampleRoutePlaces::writeAirportFolder(platform::FileLocations::libraryFolder() / "TEST", sample().graph,
                                          sample().config);
    // Waits for the block, so the airport and its rows are stored before the module is connected
    // to them below.
    view->performAndWait([&] {
        airport = _Airport::insertInto(*view);
        airport->saveOrUpdateFromService(sample().airportAnswer);
        insertPoiRows(*view, sample().places);
        ASSERT_TRUE(view->save());
    });
    executor.clock().setSecondsSince1970(1'797'000'000);
    IndoorModule::connectNeighbours({std::make_shared<StoreDataManager>(*this, airport), location, nullptr, nullptr});
    window->makeKeyAndVisible();
}

RouteScreensTest::~RouteScreensTest() {
    IndoorModule::connectNeighbours({});
    platform::ui::Screen::main().reset();
}

// Reads the place back from the store, so a test gets what was saved and not the generated object.
// A missing row throws and names the id; an index past the sample throws as well.
std::shared_ptr<const PointToVisit> RouteScreensTest::storedPlace(size_t index) const {
    const auto id = sample().places.at(index)->idPoi();
    auto request = _Poi::fetchRequest();
    request.predicate = platform::KeyPath("idPoi") == id;
    const auto found = view->fetch(request);
    if (!found || found->empty()) throw std::runtime_error("no stored sample POI " + std::to_string(id));
    return pointToVisit(found->front());
}

// The floor is the level id the place carries, the same value the calculator turns into a height.
InLocation RouteScreensTest::indoorAt(size_t index) const {
    const auto& place = sample().places.at(index);
    InLocation position;
    position.lon = place->lon();
    position.lat = place->lat();
    position.isIndoor = true;
    position.buildingID = place->building();
    position.floorLevel = place->level();
    return position;
}

namespace {

// The callback writes to a local variable, so the calculator must answer before routeFrom returns.
// It does so for an indoor origin or none; an outdoor one is answered later, from the main queue.
std::optional<Route> computed(std::shared_ptr<_Airport> airport, const std::optional<InLocation>& origin,
                              const PointsToVisit& places) {
    RouteCalculator::Sources sources;
    sources.openAirport = [airport] { return airport; };
    sources.openAirportControls = [] { return std::nullopt; };
    RouteCalculator calculator("TEST", sources);
    std::optional<Route> found;
    calculator.routeFrom(origin, places, PMROption::current(), [&](bool ok, std::optional<Route> route, bool) {
        if (ok) found = std::move(route);
    });
    return found;
}

}  // namespace

// With an origin, each destination adds a stretch: two destinations give two.
std::optional<Route> RouteScreensTest::routeFrom(const InLocation& origin, const PointsToVisit& destinations) const {
    return computed(airport, origin, destinations);
}

// Without an origin the first place is the start, so three places give two stretches.
std::optional<Route> RouteScreensTest::routeBetween(const PointsToVisit& places) const {
    return computed(airport, std::nullopt, places);
}

platform::ui::PictureProbes RouteScreensTest::picture(const std::string& name) {
    window->layoutIfNeeded();
    return platform::ui::checkedPicture(*window, platform::testing::picturesFolder("route-screens") / (name + ".png"));
}

void RouteScreensTest::pictureWithTextsMissing(const std::string& name) {
    window->layoutIfNeeded();
    const platform::ui::PictureProbes probes(platform::ui::ViewRenderer::writePNG(
        *window, platform::testing::picturesFolder("route-screens") / (name + ".png")));
    EXPECT_TRUE(probes.isNotBlank()) << name;
}

}  // namespace palvexa::testing
