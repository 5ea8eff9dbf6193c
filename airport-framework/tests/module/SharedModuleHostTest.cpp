// A host program drives the process's module with the real data manager, against the loopback read
// API serving the generated sample airport and the loopback kit cloud, on virtual time. One case
// only: the module, the data manager and the kit's repository live for the whole process.
#include <algorithm>
#include <fstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "Common/Console.h"
#include "Common/ModuleNotifications.h"
#include "KitGeofence.h"
#include "Model/DataManager.h"
#include "Model/_AiCategory.h"
#include "Model/_Airport.h"
#include "Module/IndoorModule.h"
#include "Module/DefaultNeighbours.h"
#include "ModuleHostFixture.h"
#include "ModuleNeighboursFakes.h"
#include "NetworkRest/OBNServices.h"
#include "Position/MultisourceLocation.h"
#include "SampleAirport.h"
#include "ProcessScreens.h"
#include "ViewControllers/Map/SharedMapController.h"
#include "ViewControllers/Map/MainMapVController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/Value.h"
#include "platform/store/ManagedObjectContext.h"

namespace palvexa {
namespace {

using testing::kitGeofenceOf;

class SharedModuleHost : public testing::ModuleHostFixture {
protected:
    std::vector<AirportsDBCache> announced;
    platform::ObserverToken token;

    SharedModuleHost() : ModuleHostFixture({.preferredLanguages = {"es-ES"}, .waitLimit = 15}) {}

    void SetUp() override {
        ModuleHostFixture::SetUp();
        token = platform::NotificationCenter::defaultCenter().addObserver(
            AirportsDBCache::changed, nullptr, [this](const auto& notification) {
                if (auto payload = AirportsDBCache::from(notification)) announced.push_back(*payload);
            });
    }
    void TearDown() override {
        platform::NotificationCenter::defaultCenter().removeObserver(token);
        executor->runUntilIdle();
        Console::setSink(nullptr);  // no line arrives while they are read
        expectNoSecretOnTheConsole();
        ModuleHostFixture::TearDown();
    }

    // Neither the kit's credentials nor the read API's secret or login tokens are ever written out.
    void expectNoSecretOnTheConsole() const {
        std::vector<std::string> secrets = server->issuedTokens();
        secrets.insert(secrets.end(), {"read-api-fixture-secret", kitCloud.account().apiKey, kitCloud.account().email});
        if (const auto kitToken = OBNServices::token()) secrets.push_back(kitToken->strToken);
        for (const auto& secret : secrets) {
            if (secret.empty()) continue;
            for (const auto& line : consoleLines) EXPECT_EQ(line.find(secret), std::string::npos) << line;
        }
    }

    std::size_t kitCloudRequestsTo(const std::string& path) const {
        return std::ranges::count_if(kitCloud.requests(), [&](const auto& r) { return r.path == path; });
    }

    std::size_t requestsTo(const std::string& part) const {
        const auto all = server->requests();
        return std::ranges::count_if(all, [&](const auto& r) { return r.path.find(part) != std::string::npos; });
    }

    bool poisStored() {
        auto& context = *DataManager::shared().backMOC();
        bool cached = false;
        context.performAndWait([&] {
            auto request = _Airport::fetchRequest();
            request.predicate = platform::KeyPath("icao") == "TEST";
            const auto rows = context.fetch(request);
            cached = rows && !rows->empty() && rows->front()->poisCached();
        });
        return cached;
    }
};

TEST_F(SharedModuleHost, StartFetchesTheMissingCatalogueAndAnAirportIsCachedOnceComplete) {
    // Only the neighbours that are not built yet are the host's to connect.
    IndoorModule::connectNeighbours({nullptr, nullptr, nullptr, std::make_shared<testing::FakeScreens>()});
    auto& module = IndoorModule::shared();
    auto& defaults = platform::UserDefaults::standard();

    ASSERT_FALSE(defaults.boolValue(IndoorModule::catalogueReadyKey));
    onMain([&] { module.start(false); });
    waitFor([&] {
        return defaults.boolValue(IndoorModule::catalogueReadyKey) && !DataManager::shared().updatingCatalog();
    });
    EXPECT_EQ(requestsTo("/pois/catalog"), 1u);
    DataManager::shared().backMOC()->performAndWait(
        [] { EXPECT_FALSE(DataManager::shared().backMOC()->fetch(_AiCategory::fetchRequest())->empty()); });

    server->clearRequests();
    onMain([&] { module.start(false); });  // the stored catalogue is not asked again
    EXPECT_FALSE(module.airportIsCached("TEST"));

    // The POIs arrive but the archive fails: not cached yet.
    server->failNext("/api/v1/airports/TEST/cartography", readapi::ReadApiFault::withStatus(500));
    module.requestAirportsInfoFromIcaos({"TEST"});
    waitFor([&] {
        return poisStored() && requestsTo("/cartography") == 1 && DataManager::shared().airportRequesting().empty();
    });
    EXPECT_FALSE(module.airportIsCached("TEST")) << "POIs stored, archive missing";
    EXPECT_TRUE(announced.empty());

    module.requestAirportsInfoFromIcaos({"TEST"});
    waitFor([&] { return announced.size() == 1 && DataManager::shared().airportRequesting().empty(); });
    EXPECT_TRUE(module.airportIsCached("TEST"));
    EXPECT_FALSE(module.airportIsCached("test")) << "codes are compared as given";
    EXPECT_EQ(requestsTo("/pois/catalog"), 0u) << "not by the second start, nor by the refreshes";
    // Each refresh has the kit's repository prefetch the airport's kit buildings.
    waitFor([&] { return kitCloudRequestsTo("/api/v1/projects/-1") == 2; });
    EXPECT_EQ(kitCloudRequestsTo("/api/v1/projects/1"), 2u);

    // The module's own location service: a kit fix walking into a geofence of the open airport
    // reaches the host's closure while no map controller exists.
    const auto sample = writeSampleAirport((folder.path() / "sample").string(), SampleAirportOptions::standard());
    const auto geofence = kitGeofenceOf(sample, "14:40:00");  // the executor's clock
    auto& service = *processLocationService();
    auto view = DataManager::shared().container().viewContext();
    auto request = _Airport::fetchRequest();
    request.predicate = platform::KeyPath("icao") == "TEST";
    onMain([&] { DataManager::shared().setCrtAirport(view->fetch(request)->front()); });
    std::vector<std::string> heard;
    module.enterInGeofenceAction = [&](const GeofenceNew& message) {
        heard.push_back(message.name() + " at " + message.icao());
        return true;
    };
    const auto fix = [&] {
        auto point = std::make_shared<OBNPoint>(OBNCoordinate2D{geofence.lat, geofence.lon}, sample.kitBuildingId);
        point->floorIdentifier = geofence.kitFloor;
        onMain([&] { service.kitDidUpdateLocation(OBNLocation(0, point, 0, 0, 1, 3.0f, "kit")); });
    };
    fix();  // asks for the session
    waitFor([&] { return service.geofenceManager().has_value(); });
    EXPECT_TRUE(heard.empty());
    fix();
    EXPECT_EQ(heard, std::vector<std::string>{geofence.name + " at TEST"});
    ASSERT_TRUE(service.userPosition());
    EXPECT_EQ(service.userPosition()->buildingID, sample.buildings.front().id);

    // Refusing every kind of message empties the live session at once.
    ASSERT_FALSE(service.geofenceManager()->_geofences->empty());
    onMain([&] { module.userActiveNotifications(UserNotificationKind::none); });
    EXPECT_TRUE(service.geofenceManager()->_geofences->empty());
    onMain([&] { module.userActiveNotifications(UserNotificationKind::all); });

    // While the shared map controller exists the service tells it the positions; a change of the
    // open airport drops the session of the airport left.
    std::shared_ptr<MainMapVController> map;
    onMain([&] { map = processSharedMap()->controller(); });
    EXPECT_TRUE(service.shouldDisplayHeadingCalibration()) << "the map is there";
    fix();
    executor->runUntilIdle();
    ASSERT_NE(map->drawBlueDot(), nullptr);
    const auto shown = map->drawBlueDot()->projection->toWgs84(map->drawBlueDot()->positionMarker->getPos());
    EXPECT_NEAR(shown.getX(), geofence.lon, 1e-6);
    EXPECT_NEAR(shown.getY(), geofence.lat, 1e-6);
    onMain([&] { DataManager::shared().setCrtAirport(nullptr); });
    EXPECT_FALSE(service.geofenceManager());
    onMain([&] {
        map.reset();
        processSharedMap()->drop();
        DataManager::shared().setCrtAirport(view->fetch(request)->front());
    });
    EXPECT_FALSE(service.shouldDisplayHeadingCalibration()) << "no map, nothing told";

    // The module's own flight tickets: a sample departure is completed with its terminal's name
    // from the store and announced on the import context; clearing it announces nothing.
    int flightsAnnounced = 0;
    bool announcedOnImportQueue = false;
    const auto flightToken = platform::NotificationCenter::defaultCenter().addObserver(
        IndoorModule::FlightUpdateInfoNotification, nullptr, [&](const auto&) {
            ++flightsAnnounced;
            announcedOnImportQueue = DataManager::shared().backMOC()->queue().isCurrent();
        });
    std::ifstream departureFile(sample.departureFlightFile);
    const auto departure = platform::Value::fromJson(nlohmann::json::parse(departureFile));
    EXPECT_FALSE(module.setFlight(*departure.asDictionary()));
    EXPECT_EQ(module.flight(), nullptr) << "stored once completed";
    waitFor([&] { return module.flight() != nullptr; });
    EXPECT_EQ(module.flight()->number, "1234");
    EXPECT_EQ(module.flight()->origenTermName, "Terminal 1");
    EXPECT_FALSE(module.flight()->destinationTermName) << "the other airport is not stored";
    EXPECT_EQ(flightsAnnounced, 1);
    EXPECT_TRUE(announcedOnImportQueue);
    EXPECT_FALSE(module.setFlight(std::nullopt));
    EXPECT_EQ(module.flight(), nullptr);
    executor->runUntilIdle();
    EXPECT_EQ(flightsAnnounced, 1) << "clearing is not announced";
    platform::NotificationCenter::defaultCenter().removeObserver(flightToken);
}

}  // namespace
}  // namespace palvexa
