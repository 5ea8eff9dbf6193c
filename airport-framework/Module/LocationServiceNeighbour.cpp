/*
 * Builds the location service on top of the data manager and passes reached geofences to the
 * host's closure. The service gets its inputs as functions, so the open airport is read afresh at
 * each call, and geofence sessions share one set of services. Those functions hold the data
 * manager, which therefore lives as long as they do.
 */
#include "Module/LocationServiceNeighbour.h"

#include "Position/KitLocationManagerSource.h"

#include "Model/DataManager.h"
#include "Model/_Airport.h"
#include "Model/_Building.h"
#include "Model/_Level.h"
#include "Module/IndoorModule.h"

namespace palvexa {

// Stores the function without calling it; the module is looked up when a message arrives.
HostGeofenceAudience::HostGeofenceAudience(std::function<IndoorModule&()> module) : module_(std::move(module)) {}

bool HostGeofenceAudience::enterInGeofenceAction(const GeofenceNew& message) {
    const auto& action = module_().enterInGeofenceAction;
    // Without a host closure the answer is false, meaning that the message wasn't shown.
    return action && action(message);
}

std::optional<OpenAirport> openAirportOf(const DataManager& manager) {
    const auto airport = manager.crtAirport();
    if (!airport) return std::nullopt;
    std::vector<AirportBuilding> buildings;
    for (const auto& building : airport->buildings()) {
        // Ids are copied into plain values, so the result doesn't follow later changes to the
        // airport's buildings or levels.
        AirportBuilding entry{building->idBuilding(), building->orbenaID(), {}};
        for (const auto& level : building->levels()) entry.levels.push_back({level->idLevel(), level->orbenaID()});
        buildings.push_back(std::move(entry));
    }
    return OpenAirport{airport->icao(), std::move(buildings), manager.airportBuilGeoForID()};
}

std::shared_ptr<MultisourceLocation> makeLocationServiceNeighbour(std::shared_ptr<DataManager> manager,
                                                                  std::shared_ptr<GeofenceAudience> audience) {
    auto services = std::make_shared<const GeofenceServices>(GeofenceServices{
        std::shared_ptr<platform::PersistentContainer>(manager, &manager->container()), manager->backMOC(),
        [manager](const std::string& icao, std::optional<std::vector<std::int64_t>> live, auto completion) {
            manager->catchOrUpdateGeofences(icao, std::move(live), std::move(completion));
        },
        std::move(audience)});
    LocationServiceNeighbours neighbours;
    neighbours.kit = KitLocationManagerSource::make();
    neighbours.openAirport = [manager] { return openAirportOf(*manager); };
    neighbours.sharedMap = [] { return std::shared_ptr<LocationMapScreen>(); };
    neighbours.currentGeofence = [services](const std::string& icao, std::function<void(GeofenceManager)> completion) {
        GeofenceManager::currentGeofence(icao, services, std::move(completion));
    };
    return MultisourceLocation::make(std::move(neighbours));
}

}  // namespace palvexa
