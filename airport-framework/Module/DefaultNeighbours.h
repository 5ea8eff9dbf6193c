#pragma once
// The one place that wires the product's own services for the process: the data manager over the
// kit's prefetch, the location service over the kit's location manager and the data manager, the
// flight tickets over the data manager's store, and the adapters through which the module facade
// drives them. Tests wire their own instead.
#include <memory>

#include "Module/ModuleNeighbours.h"
#include "Position/AirportBuildings.h"

namespace palvexa {

class MultisourceLocation;
class _Airport;

// The neighbours given, with the process's data manager, location service, flight tickets and
// screens (the map screen over the shared map controller, the search screen) for those missing.
ModuleNeighbours withDefaultNeighbours(ModuleNeighbours neighbours);

// The flight tickets that read the host's flight and complete it from the store on its import context.
std::shared_ptr<ModuleFlightTickets> storedFlightTickets(std::shared_ptr<platform::ManagedObjectContext> importContext);

// The stored airport as a location service reads it: its buildings and levels with their kit ids,
// and the outlines given (keyed by idBuilding).
OpenAirport openAirportOf(const _Airport& airport, BuildingOutlines outlines);

// The facade's view of a location service; each call goes straight through.
std::shared_ptr<ModuleLocationService> moduleLocationService(std::shared_ptr<MultisourceLocation> service);

// The process's location service, made on first use over DataManager::shared() and the kit's
// shared location manager, and never destroyed; reached geofences go to IndoorModule::shared().
std::shared_ptr<MultisourceLocation> processLocationService();

}  // namespace palvexa
