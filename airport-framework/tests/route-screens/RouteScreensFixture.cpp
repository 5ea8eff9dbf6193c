#include "RouteScreensFixture.h"

#include <algorithm>

#include "Model/RouteModel/RouteCalculator.h"
#include "Model/_Poi.h"
#include "Module/IndoorModule.h"
#include "SamplePoiRows.h"
#include "platform/foundation/FileLocations.h"
#include "platform/store/FetchRequest.h"
#include "platform/testing/PicturesFolder.h"
#include "platform/ui/Traits.h"
#include "platform/ui/ViewRenderer.h"

namespace palvexa::testing {

int RecordedEvents::count(const std::string& name) const {
    return static_cast<int>(std::ranges::count_if(events, [&](const auto& e) { return e.first == name; }));
}

// The data manager's part the screens reach through the module: the test store and its open airport.
class RouteScreensTest::StoreDataManager : public ModuleDataManager {
public:
    explicit StoreDataManager(RouteScreensTest& test) : test_(test) {}
    std::shared_ptr<platform::ManagedObjectContext> viewContext() override { return test_.view; }
    std::shared_ptr<platform::ManagedObjectContext> backMOC() override { return test_.importContext; }
    std::shared_ptr<_Airport> crtAirport() const override { return test_.airport; }
    void setCrtAirport(std::shared_ptr<_Airport> airport) override { test_.airport = std::move(airport); }
    void requestCatalogIfIdle() override {}
    void getOrUpdateAirportInfo(const std::string&) override {}
    void invalidateLocalizedDatas() override {}
    void deleteNotUseAirport(const std::vector<std::string>&) override {}
    std::shared_ptr<platform::ManagedObjectContext> newBackgroundContext() override {
        return test_.container->newBackgroundContext();
    }

private:
    RouteScreensTest& test_;
};

const SampleRoutePlaces& RouteScreensTest::sample() {
    static const auto* places = new SampleRoutePlaces(SampleRoutePlaces::generate(SampleAirportOptions::standard()));
    return *places;
}

RouteScreensTest::RouteScreensTest() {
    SampleRoutePlaces::writeAirportFolder(platform::FileLocations::libraryFolder() / "TEST", sample().graph,
                                          sample().config);
    view->performAndWait([&] {
        airport = _Airport::insertInto(*view);
        airport->saveOrUpdateFromService(sample().airportAnswer);
        insertPoiRows(*view, sample().places);
        ASSERT_TRUE(view->save());
    });
    executor.clock().setSecondsSince1970(1'797'000'000);
    IndoorModule::connectNeighbours({std::make_shared<StoreDataManager>(*this), location, nullptr, nullptr});
    window->makeKeyAndVisible();
}

RouteScreensTest::~RouteScreensTest() {
    IndoorModule::connectNeighbours({});
    platform::ui::Screen::main().reset();
}

std::shared_ptr<const PointToVisit> RouteScreensTest::storedPlace(size_t index) const {
    const auto id = sample().places.at(index)->idPoi();
    auto request = _Poi::fetchRequest();
    request.predicate = platform::KeyPath("idPoi") == id;
    const auto found = view->fetch(request);
    if (!found || found->empty()) throw std::runtime_error("no stored sample POI " + std::to_string(id));
    return pointToVisit(found->front());
}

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

std::optional<Route> RouteScreensTest::routeFrom(const InLocation& origin, const PointsToVisit& destinations) const {
    return computed(airport, origin, destinations);
}

std::optional<Route> RouteScreensTest::routeBetween(const PointsToVisit& places) const {
    return computed(airport, std::nullopt, places);
}

void RouteScreensTest::picture(const std::string& name) {
    window->layoutIfNeeded();
    platform::ui::ViewRenderer::writePNG(*window, platform::testing::picturesFolder("route-screens") / (name + ".png"));
}

}  // namespace palvexa::testing
