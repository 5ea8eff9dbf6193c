/*
 * Prepares the ground for the flight screen tests: it stores the generated sample airport, starts
 * the indoor module on a scripted kit and virtual time, and offers helpers to set a flight, show a
 * map and move the user. The sample is generated once per process and written into the library
 * folder and the store before the module is connected and started. Fixes travel from the kitFix
 * helpers through ScriptedKit::deliver to the kit's delegate, and userPosition reads back the
 * module's result. The module is shared, so the destructor disconnects it again.
 */
#include "FlightScreensFixture.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "Common/ModuleNotifications.h"
#include "Model/RouteModel/RouteCalculator.h"
#include "Model/_Building.h"
#include "Model/_Level.h"
#include "Module/DefaultNeighbours.h"
#include "SamplePoiRows.h"
#include "StoreDataManager.h"
#include "platform/foundation/FileLocations.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/sensors/LocationHardware.h"
#include "platform/testing/PicturesFolder.h"
#include "platform/ui/LayoutConstraint.h"
#include "platform/ui/Traits.h"

namespace palvexa::testing {

namespace {

// The file must hold a JSON object at its top level: the dictionary is taken without a check, and
// parse throws on text that is not JSON.
platform::Value::Dictionary flightIn(const std::string& file) {
    std::ifstream in(file);
    return *platform::Value::fromJson(nlohmann::json::parse(in)).asDictionary();
}

}  // namespace

// Generated on the first call and kept until the process ends. The three flight files are read
// before their folder is removed, and the process id in its name keeps test processes running side
// by side apart.
const SampleFlights& SampleFlights::get() {
    static const auto* flights = [] {
        auto* made = new SampleFlights{SampleRoutePlaces::generate(SampleAirportOptions::standard()), {}, {}, {}};
        const auto folder =
            std::filesystem::temp_directory_path() / ("palvexa-flight-sample-" + std::to_string(::getpid()));
        const auto sample = writeSampleAirport(folder.string(), SampleAirportOptions::standard());
        made->departure = flightIn(sample.departureFlightFile);
        made->arrival = flightIn(sample.arrivalFlightFile);
        made->bare = flightIn(sample.bareFlightFile);
        std::filesystem::remove_all(folder);
        return made;
    }();
    return *flights;
}

// The open airport as the location service reads it, without outlines: a fix the kit places in no
// building is outdoors. No geofence session is ever built.
class FlightScreensTest::StoreAirportData : public LocationAirportData {
public:
    // Holds the fixture by reference and looks at its airport on every call, so the service sees
    // the airport as it is at that moment. The fixture has to outlive this object.
    explicit StoreAirportData(FlightScreensTest& test) : test_(test) {}
    std::optional<OpenAirport> openAirport() const override {
        if (!test_.airport) return std::nullopt;
        return openAirportOf(*test_.airport, {});
    }
    void currentGeofence(const std::string&, std::function<void(GeofenceManager)>) override {}
    std::shared_ptr<AirportLite> makeAirportLite() override { return nullptr; }

private:
    FlightScreensTest& test_;
};

// Gives false when no delegate is listening any more, which the kitFix helpers turn into a test
// failure. The call on the main queue is synchronous, so the delegate has received the fix by the
// time this returns.
bool ScriptedKit::deliver(const OBNLocation& fix) {
    const auto delegate = delegate_.lock();
    if (!delegate) return false;
    platform::DispatchQueue::main().sync([&] { delegate->kitDidUpdateLocation(fix); });
    return true;
}

void CardHostScreen::loadView() {
    auto root = std::make_shared<platform::ui::View>(platform::ui::Screen::main().bounds());
    root->setBackgroundColor(platform::ui::Color{0.85, 0.88, 0.9, 1});
    card->setTranslatesAutoresizingMaskIntoConstraints(false);
    root->addSubview(card);
    const std::map<std::string, std::shared_ptr<platform::ui::View>> views{{"card", card}};
    // The card is pinned to both sides and to the bottom but not to the top, so its height is left
    // to its own content. It is added to the root first, because the formats tie it to its
    // superview.
    platform::ui::LayoutConstraint::activateFormats({"|-0-[card]-0-|", "V:[card]-0-|"}, views);
    setView(root);
}

// The screen owns the presenter, and the presenter gets the map only as a weak reference, so the
// two do not keep each other alive.
void CardHostScreen::viewDidLoad() {
    presenter =
        std::make_unique<FlightCardPresenter>(*this, card, platform::ui::WeakRef<FlightTicketMap>(this), neighbours_);
    presenter->refreshCard();
}

// The order matters: the airport's folder and rows exist before the location service and the
// neighbours are built on them, and positioning is allowed before the module starts, since the
// start also starts the location service.
FlightScreensTest::FlightScreensTest() {
    const auto& sample = SampleFlights::get();
    SampleRoutePlaces::writeAirportFolder(platform::FileLocations::libraryFolder() / "TEST", sample.places.graph,
                                          sample.places.config);
    view->performAndWait([&] {
        airport = _Airport::insertInto(*view);
        airport->saveOrUpdateFromService(sample.places.airportAnswer);
        insertPoiRows(*view, sample.places.places);
        ASSERT_TRUE(view->save());
    });
    executor.clock().setSecondsSince1970(1'797'000'000);
    locationService = MultisourceLocation::make({kit, std::make_shared<StoreAirportData>(*this), nullptr, nullptr});
    IndoorModule::connectNeighbours({std::make_shared<StoreDataManager>(*this, airport, &airportControls),
                                     moduleLocationService(locationService), storedFlightTickets(importContext),
                                     nullptr});
    // The host starts the module with positioning allowed; the module starts the location service.
    platform::LocationHardware::shared().setAuthorization(platform::AuthorizationStatus::authorizedWhenInUse);
    platform::DispatchQueue::main().sync([] { IndoorModule::shared().start(true); });
    executor.runUntilIdle();
    auto& center = platform::NotificationCenter::defaultCenter();
    // Registered after the start has been drained, so ticketStates and flightAnnouncements leave
    // out whatever the start itself posted. A notification without a readable state is recorded as
    // "?" and not dropped.
    statesToken_ = center.addObserver(FlightTicketStateNotification::changed, nullptr, [this](const auto& n) {
        const auto state = FlightTicketStateNotification::from(n);
        ticketStates.push_back(!state ? "?" : *state == FlightTicketState::open ? "open" : "close");
    });
    flightToken_ = center.addObserver(IndoorModule::FlightUpdateInfoNotification, nullptr,
                                      [this](const auto&) { ++flightAnnouncements; });
    window->makeKeyAndVisible();
}

// The handlers capture this, so they are removed before anything else. The module and the main
// screen are shared objects that live on, and are put back for the next test.
FlightScreensTest::~FlightScreensTest() {
    auto& center = platform::NotificationCenter::defaultCenter();
    center.removeObserver(statesToken_);
    center.removeObserver(flightToken_);
    IndoorModule::connectNeighbours({});
    platform::ui::Screen::main().reset();
}

// Drains the executor after the call, so the work that setFlight queued is done when a test goes
// on to its checks.
void FlightScreensTest::setFlight(const std::optional<platform::Value::Dictionary>& flight) {
    EXPECT_FALSE(IndoorModule::shared().setFlight(flight));
    executor.runUntilIdle();
}

std::shared_ptr<CardHostScreen> FlightScreensTest::showMap(FlightCardNeighbours neighbours) {
    auto map = std::make_shared<CardHostScreen>(std::move(neighbours));
    window->setRootViewController(map);
    map->view()->layoutIfNeeded();
    return map;
}

// Throws for an unknown id instead of giving null, so callers can use the result without a check.
std::shared_ptr<const PointToVisit> FlightScreensTest::placeOf(std::int64_t idPoi) const {
    for (const auto& place : SampleFlights::get().places.places) {
        if (place->idPoi() == idPoi) return place;
    }
    throw std::runtime_error("no sample POI " + std::to_string(idPoi));
}

// Translates a POI's stored building and level into the ids the kit uses, which the fix carries as
// text. A building whose orbenaID is -1 is unknown to the kit and fails the test, as does a POI
// whose level is not stored.
void FlightScreensTest::kitFixAt(std::int64_t idPoi) {
    const auto place = placeOf(idPoi);
    for (const auto& building : airport->buildings()) {
        if (building->idBuilding() != place->building()) continue;
        for (const auto& level : building->levels()) {
            if (level->idLevel() != place->level()) continue;
            ASSERT_NE(building->orbenaID(), -1) << "the kit does not know the building of POI " << idPoi;
            auto point = std::make_shared<OBNPoint>(OBNCoordinate2D{place->lat(), place->lon()},
                                                    std::to_string(building->orbenaID()));
            point->floorIdentifier = std::to_string(level->orbenaID());
            point->isOutdoor = false;
            ASSERT_TRUE(kit->deliver(OBNLocation(0, point, 0, 0, 1, 3.0f, "kit")));
            return;
        }
    }
    FAIL() << "no stored level for POI " << idPoi;
}

void FlightScreensTest::kitFixOutdoors() {
    const auto place = SampleFlights::get().places.places.front();
    // Moves 0.05 degrees of latitude south of the first sample POI, about 5.5 km, and names no
    // building or floor.
    auto point = std::make_shared<OBNPoint>(OBNCoordinate2D{place->lat() - 0.05, place->lon()}, "-1");
    point->floorIdentifier = "-1";
    point->isOutdoor = true;
    ASSERT_TRUE(kit->deliver(OBNLocation(0, point, 0, 0, 0, 20.0f, "kit")));
}

std::optional<InLocation> FlightScreensTest::userPosition() const {
    return IndoorModule::shared().location()->userPosition();
}

// The result is read as soon as routeFrom returns, so the completion has to run within that call.
// A calculation that fails gives nullopt. The waiting times come from the caller, not from the
// fixture.
std::optional<Route> FlightScreensTest::routeTo(const InLocation& origin,
                                                const std::shared_ptr<const PointToVisit>& place,
                                                const std::optional<AirportControls>& controls) const {
    RouteCalculator::Sources sources;
    sources.openAirport = [this] { return airport; };
    sources.openAirportControls = [controls] { return controls; };
    RouteCalculator calculator("TEST", sources);
    std::optional<Route> found;
    calculator.routeFrom(origin, {place}, PMROption::current(), [&](bool ok, std::optional<Route> route, bool) {
        if (ok) found = std::move(route);
    });
    return found;
}

std::string FlightScreensTest::picturePath(const std::string& name) const {
    return (platform::testing::picturesFolder("flight") / (name + ".png")).string();
}

}  // namespace palvexa::testing
