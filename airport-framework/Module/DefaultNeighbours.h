#pragma once
// The one place that wires the product's own services for the process: the data manager over the
// kit's prefetch, the location service over the kit's location manager and the data manager, the
// flight tickets over the data manager's store, and the adapters through which the module facade
// drives them. Tests wire their own instead.
#include <memory>

#include "Module/ModuleNeighbours.h"

namespace palvexa {

class MultisourceLocation;

// The neighbours given, with the process's data manager, location service and flight tickets
// for those missing; the screens are the host's to connect.
ModuleNeighbours withDefaultNeighbours(ModuleNeighbours neighbours);

// The flight tickets that read the host's flight and complete it from the store on its import context.
std::shared_ptr<ModuleFlightTickets> storedFlightTickets(std::shared_ptr<platform::ManagedObjectContext> importContext);

// The process's location service, made on first use over DataManager::shared() and the kit's
// shared location manager, and never destroyed; reached geofences go to IndoorModule::shared().
std::shared_ptr<MultisourceLocation> processLocationService();

}  // namespace palvexa
