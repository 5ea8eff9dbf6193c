#include "Module/DefaultNeighbours.h"

#include "Common/Console.h"
#include "Location/OBNLocationManager.h"
#include "Model/DataManager.h"
#include "Model/Geofence/GeofenceManager.h"
#include "Model/Other Models/CustomLocation.h"
#include "Model/_Airport.h"
#include "Model/_Building.h"
#include "Model/_Level.h"
#include "Module/CheckFlight.h"
#include "Module/Flight.h"
#include "Module/IndoorModule.h"
#include "ProcessScreens.h"
#include "Network/AirportLite.h"
#include "NetworkRest/OBNKitSettings.h"
#include "Position/KitLocationManagerSource.h"
#include "Position/MultisourceLocation.h"
#include "Repository/OBNCommunicationManager.h"
#include "ViewControllers/IndoorMapViewController.h"
#include "ViewControllers/Config-PMR/PMRFirstLaunchVController.h"
#include "ViewControllers/Map/MainMapVController.h"
#include "ViewControllers/Map/SharedMapController.h"
#include "ViewControllers/ProcessMapScreenNeighbours.h"
#include "ViewControllers/SearchViewControllers/MainSearchViewController.h"
#include "ViewControllers/SearchViewControllers/SearchScreenForModule.h"
#include "ViewControllers/Settings/SettingsViewController.h"
#include "ViewControllers/Settings/SharedMapSettings.h"
#include "ViewControllers/TerminalFloorSelector/TerminalAndFloorSelectorVC.h"
#include "ViewControllers/Map/LocationServiceForMap.h"
#include "platform/foundation/MainQueueCheck.h"

namespace palvexa {
namespace {

// The kit repository's own prefetch, which reaches the kit's cloud. The kit reports its own
// failures; the airport does not wait for it.
class KitRepositoryPrefetch : public KitPrefetch {
public:
    void prefetch(const std::vector<std::string>& kitBuildingIds) override {
        OBNCommunicationManager::sharedManager()->prefetchPositioningInfoForBuildings(kitBuildingIds, {},
                                                                                      [](const auto&) {});
    }
};

// The kit's credentials from its settings file and the environment.
class KitSettingsCredentials : public KitCredentials {
public:
    OBNKitSettings kitSettings() const override { return OBNKitSettings::load(); }
};

// The screen holding the shared map gives it up to the place picker; a screen that only shows it
// (the navigation screen) lends nothing.
class MapScreenAsMapHolder : public SharedMapHolder {
public:
    void giveUpMap(MainMapVController& map) override {
        if (const auto screen = map.borrower()) screen->giveUpMap();
    }
};

// The screen that held the shared map when the settings opened, while it lives: it opens the
// parking spot.
class HoldingMapScreen : public CustomLocationOpener {
public:
    explicit HoldingMapScreen(const MainMapVController& map) : screen_(map.borrower()) {}
    void openCustomLocation(std::shared_ptr<CustomLocation> location) override {
        if (const auto screen = screen_.lock()) screen->openCustomLocation(std::move(location));
    }

private:
    std::weak_ptr<MapBorrower> screen_;
};

// The screens the shared map opens over itself: the first-launch invitation to the reduced-mobility
// options (the map shows it once), the settings list and the terminal and floor selector.
class SharedMapScreensPresenter : public MapScreens {
public:
    void presentFirstLaunchInvitation(MainMapVController& map) override {
        const auto settings = std::make_shared<SharedMapSettings>(map.weak_from_this());
        std::make_shared<PMRFirstLaunchVController>(settings, ConfigNeighbours{settings, processModuleState()})
            ->presentOver(map);
    }
    void presentSettings(MainMapVController& map) override {
        auto settings = std::make_shared<SettingsViewController>(
            SharedMapSettings::neighboursOver(map.weak_from_this(), std::make_shared<MapScreenAsMapHolder>(),
                                              processModuleState(), std::make_shared<HoldingMapScreen>(map)));
        settings->setModalPresentationStyle(platform::ui::ModalPresentationStyle::overCurrentContext);
        map.present(settings, true);
    }
    void presentTerminalAndFloorSelector(MainMapVController& map) override {
        auto selector = std::make_shared<TerminalAndFloorSelectorVC>(map);
        selector->setModalPresentationStyle(platform::ui::ModalPresentationStyle::overCurrentContext);
        map.present(selector, true);
    }
};

// Each map controller over the process's store and location service, with the screens above.
class ProcessMapControllerNeighbours : public MapControllerNeighboursSource {
public:
    MapControllerNeighbours mapControllerNeighbours() const override {
        return {DataManager::shared().shared_from_this(),
                std::make_shared<LocationServiceForMap>(processLocationService()),
                std::make_shared<SharedMapScreensPresenter>()};
    }
};

// The module's screens: the map screen over the shared map controller with the process's cards and
// screens around it, the search screen over the process's services with the paged detail screen
// behind its rows, and the shared positions of links.
class ProcessModuleScreens : public ModuleScreens {
public:
    std::shared_ptr<ModuleMapScreen> makeIndoorMapViewController() override {
        return IndoorMapViewController::make(processMapScreenNeighbours(mapScreens_));
    }
    std::shared_ptr<ModuleSearchScreen> makeMainSearchViewController() override {
        return std::make_shared<SearchScreenForModule>(ProcessMapScreenNeighbours::searchScreen());
    }
    void ensureSharedMapController() override { processSharedMap()->controller(); }
    // The link's values are checked here (finite, in range, whole ids); the module places the ids.
    std::shared_ptr<CustomLocation> customLocationWithParams(
        const std::vector<platform::URLQueryItem>& items) override {
        auto location = CustomLocation::withParams(items);
        return location ? std::make_shared<CustomLocation>(std::move(*location)) : nullptr;
    }

private:
    const std::shared_ptr<MapScreenNeighbours> mapScreens_ = std::make_shared<ProcessMapScreenNeighbours>();
};

// While the shared map controller exists, reached geofences go to its screen's banner; otherwise to
// the shared module's enterInGeofenceAction.
class HostGeofenceAudience : public GeofenceAudience {
public:
    bool hasMapController() const override { return processSharedMap()->existing() != nullptr; }
    bool isMapScreenVisible() const override { return IndoorMapViewController::isMapScreenVisible(); }
    bool enterInGeofenceAction(const GeofenceNew& message) override {
        const auto& action = IndoorModule::shared().enterInGeofenceAction;
        return action && action(message);
    }
};

// The shared map controller while it exists; the location service never makes one.
class SharedMapScreens : public LocationScreens {
public:
    std::shared_ptr<LocationMapScreen> sharedMap() const override { return processSharedMap()->existing(); }
};

// The airport data the location service reads: the data manager's open airport and geofence
// loader, and light records from the read API.
class StoredAirportData : public LocationAirportData {
public:
    explicit StoredAirportData(std::shared_ptr<DataManager> manager)
        : manager_(manager),
          services_(std::make_shared<const GeofenceServices>(GeofenceServices{
              std::shared_ptr<platform::PersistentContainer>(manager, &manager->container()), manager->backMOC(),
              [manager](const std::string& icao, std::optional<std::vector<std::int64_t>> live, auto completion) {
                  manager->catchOrUpdateGeofences(icao, std::move(live), std::move(completion));
              },
              std::make_shared<HostGeofenceAudience>()})) {}

    // Read on the main queue, where crtAirport is assigned.
    std::optional<OpenAirport> openAirport() const override {
        PALVEXA_ASSERT_ON_MAIN();
        const auto airport = manager_->crtAirport();
        if (!airport) return std::nullopt;
        return openAirportOf(*airport, manager_->airportBuilGeoForID());
    }

    void currentGeofence(const std::string& icao, std::function<void(GeofenceManager)> completion) override {
        GeofenceManager::currentGeofence(icao, services_, std::move(completion));
    }

    std::shared_ptr<AirportLite> makeAirportLite() override { return AirportLite::make(); }

private:
    std::shared_ptr<DataManager> manager_;
    std::shared_ptr<const GeofenceServices> services_;
};

// The data manager as the facade sees it: each call goes straight through.
class DataManagerForModule : public ModuleDataManager {
public:
    explicit DataManagerForModule(std::shared_ptr<DataManager> manager) : manager_(std::move(manager)) {}

    std::shared_ptr<platform::ManagedObjectContext> viewContext() override {
        return manager_->container().viewContext();
    }
    std::shared_ptr<platform::ManagedObjectContext> backMOC() override { return manager_->backMOC(); }
    std::shared_ptr<_Airport> crtAirport() const override { return manager_->crtAirport(); }
    void setCrtAirport(std::shared_ptr<_Airport> airport) override { manager_->setCrtAirport(std::move(airport)); }
    void requestCatalogIfIdle() override { manager_->requestCatalogIfIdle(); }
    void getOrUpdateAirportInfo(const std::string& icao) override { manager_->getOrUpdateAirportInfo(icao); }
    void invalidateLocalizedDatas() override { manager_->invalidateLocalizedDatas(); }
    void deleteNotUseAirport(const std::vector<std::string>& keep) override { manager_->deleteNotUseAirport(keep); }
    std::shared_ptr<platform::ManagedObjectContext> newBackgroundContext() override {
        return manager_->container().newBackgroundContext();
    }
    std::optional<AirportControls> crtAirportControls() const override {
        PALVEXA_ASSERT_ON_MAIN();
        return manager_->crtAirportControls();
    }

private:
    std::shared_ptr<DataManager> manager_;
};

// The location service as the facade drives it.
class LocationServiceForModule : public ModuleLocationService {
public:
    explicit LocationServiceForModule(std::shared_ptr<MultisourceLocation> service) : service_(std::move(service)) {}

    void becomeLocationManagerDelegate() override { service_->becomeLocationManagerDelegate(); }
    void setRequestIfNeed(bool requestIfNeed) override { service_->setRequestIfNeed(requestIfNeed); }
    void startServices() override { service_->startServices(); }
    std::optional<platform::Value::Dictionary> userLastPos() const override { return service_->userLastPos(); }
    void filterGeofencesByUserNotification() override { service_->filterGeofencesByUserNotification(); }
    std::optional<InLocation> userPosition() const override { return service_->userPosition(); }

private:
    std::shared_ptr<MultisourceLocation> service_;
};

// The flight tickets' record and its completion from the store's import context.
class StoredFlightTickets : public ModuleFlightTickets {
public:
    explicit StoredFlightTickets(std::shared_ptr<platform::ManagedObjectContext> importContext)
        : importContext_(std::move(importContext)) {}

    FlightOrError flightFromDict(const platform::Value::Dictionary& dictionary) override {
        auto read = Flight::fromDict(dictionary);
        if (const auto* error = std::get_if<CreateFlightError>(&read)) return *error;
        return std::make_shared<Flight>(std::get<Flight>(std::move(read)));
    }
    void completeFlight(std::shared_ptr<Flight> flight,
                        std::function<void(std::shared_ptr<Flight>)> completedFlight) override {
        CheckFlight::completeFlight(importContext_, *flight, [completedFlight](Flight completed) {
            completedFlight(std::make_shared<Flight>(std::move(completed)));
        });
    }

private:
    std::shared_ptr<platform::ManagedObjectContext> importContext_;
};

}  // namespace

DataManager& DataManager::shared() {
    static const auto instance = make(std::make_shared<KitRepositoryPrefetch>());  // kept for the life of the process
    return *instance;
}

OpenAirport openAirportOf(const _Airport& airport, BuildingOutlines outlines) {
    std::vector<AirportBuilding> buildings;
    for (const auto& building : airport.buildings()) {
        AirportBuilding entry{AirportBuildingId{building->idBuilding()}, KitBuildingId{building->orbenaID()}, {}};
        for (const auto& level : building->levels()) {
            entry.levels.push_back({AirportLevelId{level->idLevel()}, KitFloorId{level->orbenaID()}});
        }
        buildings.push_back(std::move(entry));
    }
    return OpenAirport{airport.icao(), std::move(buildings), std::move(outlines)};
}

std::shared_ptr<ModuleLocationService> moduleLocationService(std::shared_ptr<MultisourceLocation> service) {
    return std::make_shared<LocationServiceForModule>(std::move(service));
}

std::shared_ptr<MultisourceLocation> processLocationService() {
    // Never destroyed: queued work may reach the service until the process ends.
    static const auto* service = [] {
        auto* made = new std::shared_ptr<MultisourceLocation>(MultisourceLocation::make(
            {KitLocationManagerSource::make(OBNLocationManager::sharedInstance()),
             std::make_shared<StoredAirportData>(DataManager::shared().shared_from_this()),
             std::make_shared<SharedMapScreens>(), std::make_shared<KitSettingsCredentials>()}));
        DataManager::shared().setGeofenceSessionHolder(*made);
        return made;
    }();
    return *service;
}

std::shared_ptr<ModuleFlightTickets> storedFlightTickets(
    std::shared_ptr<platform::ManagedObjectContext> importContext) {
    return std::make_shared<StoredFlightTickets>(std::move(importContext));
}

std::shared_ptr<SharedMapController> processSharedMap() {
    // Never destroyed: a controller released at exit would reach the store off the main queue.
    static const auto* map = new std::shared_ptr<SharedMapController>(
        std::make_shared<SharedMapController>(std::make_shared<ProcessMapControllerNeighbours>()));
    return *map;
}

ModuleNeighbours withDefaultNeighbours(ModuleNeighbours neighbours) {
    if (!neighbours.dataManager) {
        neighbours.dataManager = std::make_shared<DataManagerForModule>(DataManager::shared().shared_from_this());
    }
    if (!neighbours.location) neighbours.location = moduleLocationService(processLocationService());
    if (!neighbours.flightTickets) {
        neighbours.flightTickets = storedFlightTickets(DataManager::shared().backMOC());
    }
    if (!neighbours.screens) neighbours.screens = std::make_shared<ProcessModuleScreens>();
    return neighbours;
}

}  // namespace palvexa
