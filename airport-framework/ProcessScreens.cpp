/*
 * Wires screens to the process's single module, data manager, location service and shared map.
 * Small adapters in the unnamed namespace implement the interfaces screens ask for and look the
 * shared object up at each call, so a screen sees the present state, not that of its creation. The
 * functions below them combine adapters into one set of neighbours per screen and build on each
 * other: the box uses the search's services, and the route preview can make search, box and
 * navigation screens, but only when asked. The connected voice is the one value stored here and
 * has its own lock.
 */
#include "ProcessScreens.h"

#include <mutex>

#include "Common/ReadApiSettings.h"
#include "Model/DataManager.h"
#include "Model/OutdoorRoute/OutdoorRegionEntry.h"
#include "Model/_Airport.h"
#include "Module/DefaultNeighbours.h"
#include "Module/IndoorModule.h"
#include "Position/MultisourceLocation.h"
#include "ViewControllers/Boxes/MultiPoiBoxVController.h"
#include "ViewControllers/Boxes/PoiDetailsForBox.h"
#include "ViewControllers/Map/MainMapVController.h"
#include "ViewControllers/Map/SharedMapController.h"
#include "ViewControllers/Route/RouteViewController.h"
#include "ViewControllers/Route/SharedNavigationMap.h"
#include "ViewControllers/SearchViewControllers/EmbededViewController/StartSearchTVController.h"
#include "ViewControllers/SearchViewControllers/MainSearchViewController.h"
#include "ViewControllers/Settings/ParkingSpotDeletion.h"
#include "ViewControllers/Settings/SharedMapSettings.h"

namespace palvexa {

namespace {

// The shared map controller's selection, whose members are not virtual, as the box calls it; the
// controller is made when none exists yet.
class SharedMapForBox final : public BoxMap {
public:
    void selectPoi(std::shared_ptr<const MapPoint> poi) override {
        // Looked up per call instead of kept, so building a box does not by itself create the map
        // controller.
        processSharedMap()->controller()->selectPoi(std::move(poi));
    }
    void unselectingPoi() override { processSharedMap()->controller()->unselectingPoi(); }
};

// The process's location service's position of the user.
class LocationServicePosition final : public UserPositionSource {
public:
    std::optional<InLocation> userPosition() const override { return processLocationService()->userPosition(); }
};

// The saved parking spot's deletion from the settings list, on the shared map when it exists.
class SettingsParkingSpotEraser final : public ParkingSpotEraser {
public:
    void deleteParkingSpot() override {
        // Wraps the existing controller without making one, and lives only for this call, which is
        // as long as the pointer below is used.
        SharedMapSettings map(processSharedMap()->existing());
        deleteSavedParkingSpot(&map);
    }
};

// The module's store as the flight ticket's walking times read it.
class ModuleTicketRouteStore final : public TicketRouteStore {
public:
    std::optional<AirportControls> openAirportControls() const override {
        return IndoorModule::shared().openAirportControls();
    }
    std::shared_ptr<platform::ManagedObjectContext> newBackgroundContext() const override {
        return IndoorModule::shared().newBackgroundContext();
    }
};

// The host's closure on the module, read at each call: the host may set it at any time.
class ModuleHostFlightAction final : public HostFlightAction {
public:
    bool isSet() const override { return static_cast<bool>(IndoorModule::shared().action); }
    void run() override {
        // Tests again instead of relying on an earlier isSet, since the host may clear the closure
        // in between; with none set nothing happens.
        if (const auto& action = IndoorModule::shared().action) action();
    }
};

// The module's search screen and the selected-POI box over the process's services.
class ProcessPointSelection final : public PreRoutePointSelection {
public:
    std::shared_ptr<platform::ui::ViewController> makeSearchScreen(bool userPositionSelectable) override {
        auto search = std::make_shared<MainSearchViewController>(processSearchServices());
        // Set per screen, because the services are the same for every search and cannot carry this
        // choice.
        search->userPositionSelectable = userPositionSelectable;
        return search;
    }
    std::shared_ptr<MultiPoiBoxVController> makeBox(platform::ui::WeakRef<MultiPoiBoxOpener> opener) override {
        auto neighbours = processMultiPoiBoxNeighbours();
        // The shared set leaves the opener empty, as it differs per box; it is filled in before
        // the box takes the set over.
        neighbours.opener = opener;
        return std::make_shared<MultiPoiBoxVController>(std::move(neighbours));
    }
    std::shared_ptr<platform::ManagedObjectContext> viewContext() const override {
        return DataManager::shared().container().viewContext();
    }
};

// The regions the process's location service monitors.
class ProcessRegionMonitoring final : public RegionMonitoring {
public:
    void stopAllRegionMonitoring() override {
        // Without a location manager there is nothing to stop, and the call does nothing.
        if (const auto& manager = processLocationService()->clLocationManager())
            OutdoorRegionEntry::stopAllRegionMonitoring(*manager);
    }
};

// Navigation screens over the process's navigation neighbours.
class ProcessNavigationScreens final : public NavigationScreenMaker {
public:
    std::shared_ptr<platform::ui::ViewController> makeNavigationScreen(
        const Route& route, const RouteCalculator::Sources& sources,
        std::weak_ptr<GuidedRouteReceiver> opener) override {
        // Three gaps end in the same empty airport code: no airport source, a source that answers
        // null, and an airport without a code. The calculator is made in each case, with the same
        // sources the caller passed.
        const auto airport = sources.openAirport ? sources.openAirport() : nullptr;
        auto calculator = std::make_shared<RouteCalculator>(airport ? airport->icao().value_or("") : "", sources);
        return std::make_shared<RouteViewController>(processRouteScreenNeighbours(), route, std::move(calculator),
                                                     std::move(opener));
    }
};

// Guards the pointer returned by connectedVoice. That function hands out a reference and does not
// lock, so callers take this mutex first and hold it for as long as they use the reference.
std::mutex voiceMutex;
std::shared_ptr<SynthesizerMaker>& connectedVoice() {
    static std::shared_ptr<SynthesizerMaker> voice;
    return voice;
}

}  // namespace

std::shared_ptr<_Airport> ProcessModuleState::openAirport() const { return IndoorModule::shared().openAirport(); }

std::optional<InLocation> ProcessModuleState::userPosition() const {
    // A module without a location service gives no position, the same answer as a service that has
    // none yet.
    const auto& location = IndoorModule::shared().location();
    return location ? location->userPosition() : std::nullopt;
}

PMROption ProcessModuleState::routeOption() const { return PMROption::current(); }

std::shared_ptr<Flight> ProcessModuleState::flight() const { return IndoorModule::shared().flight(); }

std::optional<OutdoorTransitionPoint> ProcessModuleState::forcedOutdoorTransitionPoint() const {
    return IndoorModule::shared()._forceOutdoorTransitionPoint();
}

std::shared_ptr<ProcessModuleState> processModuleState() {
    // One instance serves the whole process. It has no fields and asks the module at each call, so
    // sharing it between screens shares no state of their own; the language makes this first
    // initialisation thread-safe.
    static const auto state = std::make_shared<ProcessModuleState>();
    return state;
}

SearchServices processSearchServices() {
    // The shared map controller's building and level, read at each call.
    class SharedMapLevel final : public ShownMapLevelSource {
    public:
        ShownMapLevel shownMapLevel() const override {
            // Fetched once for both values, so building and floor come from the same controller.
            const auto map = processSharedMap()->controller();
            return {map->buildingID(), map->floorID()};
        }
    };
    SearchServices services;
    services.dataManager = DataManager::shared().shared_from_this();
    services.position = std::make_shared<LocationServicePosition>();
    services.startPage = std::make_shared<StartSearchPages>();
    // The same state object answers for flight, route option and airport, each through its own
    // interface.
    services.flight = processModuleState();
    services.flightTicket = processFlightTicketNeighbours();
    services.routeOption = processModuleState();
    services.airport = processModuleState();
    services.mapLevel = std::make_shared<SharedMapLevel>();
    services.operatorSiteAddress = ReadApiSettings::current().operatorSiteAddress;
    // Every search of the process, also those its start page and category list open, opens the
    // detail screen from a result row.
    return openingPoiDetails(std::move(services));
}

MultiPoiBoxNeighbours processMultiPoiBoxNeighbours() {
    MultiPoiBoxNeighbours neighbours;
    neighbours.dataManager = DataManager::shared().shared_from_this();
    // Held by the box and also captured by value in the route sources' closure, so the position
    // source lives as long as either of them does.
    const auto position = std::make_shared<LocationServicePosition>();
    neighbours.position = position;
    neighbours.routeSources = RouteCalculator::locationSources([position] { return position->userPosition(); });
    neighbours.map = std::make_shared<SharedMapForBox>();
    // Builds a full set of search services for the detail screens, separate from the set any open
    // search screen holds.
    neighbours.details = std::make_shared<PoiDetailsForBoxMaker>(processSearchServices());
    neighbours.parkingSpot = std::make_shared<SettingsParkingSpotEraser>();
    neighbours.routeOption = processModuleState();
    return neighbours;
}

std::shared_ptr<PreRoutePointSelection> processPointSelection() { return std::make_shared<ProcessPointSelection>(); }

RouteScreenNeighbours processRouteScreenNeighbours() {
    RouteScreenNeighbours neighbours;
    // Taken once and used for both the navigation map and the survey, which must act on the same
    // controller. Asking for it makes the controller if there is none yet.
    const auto sharedMap = processSharedMap()->controller();
    neighbours.map = std::make_shared<SharedNavigationMap>(sharedMap);
    neighbours.location = processLocationService();
    neighbours.engineSources = TurnByTurn::dataManagerSources();
    {
        // Held only while the pointer is copied. The copy keeps the voice alive for this screen
        // even if another is connected right after.
        std::lock_guard lock(voiceMutex);
        neighbours.voice = connectedVoice();
    }
    neighbours.survey = RouteSurvey::standard(sharedMap);
    neighbours.poiContext = DataManager::shared().container().viewContext();
    return neighbours;
}

void connectNavigationVoice(std::shared_ptr<SynthesizerMaker> voice) {
    // Affects sets of neighbours built from now on; those built earlier keep the voice they
    // copied. Passing null clears the connection.
    std::lock_guard lock(voiceMutex);
    connectedVoice() = std::move(voice);
}

// The map stays empty here and is left to the caller: makeRoutePreview sets it and also replaces
// the calculator sources. Selection and navigation are only makers, so no screen is built at this
// point.
PreRouteNeighbours processPreRouteNeighbours() {
    PreRouteNeighbours neighbours;
    neighbours.calculatorSources = RouteCalculator::dataManagerSources();
    neighbours.pointSelection = processPointSelection();
    neighbours.regionMonitoring = std::make_shared<ProcessRegionMonitoring>();
    neighbours.navigationScreens = std::make_shared<ProcessNavigationScreens>();
    const auto state = processModuleState();
    neighbours.airport = state;
    neighbours.position = state;
    neighbours.routeOption = state;
    neighbours.forcedTransition = state;
    return neighbours;
}

FlightTicketNeighbours processFlightTicketNeighbours() {
    const auto state = processModuleState();
    // Filled by position: the state object converts to a different interface in each of the first
    // three places, so the order must follow the struct's fields.
    return {state, state, state, std::make_shared<ModuleTicketRouteStore>()};
}

FlightCardNeighbours processFlightCardNeighbours() {
    return {processModuleState(), std::make_shared<ModuleHostFlightAction>(), processFlightTicketNeighbours()};
}

}  // namespace palvexa
