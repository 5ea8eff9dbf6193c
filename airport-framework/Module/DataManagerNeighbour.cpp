/*
 * Forwards the module facade's calls to the data manager and returns its answers unchanged. It
 * keeps no state besides the manager, so a change made through it, such as a new current airport,
 * is made on the manager itself.
 */
#include "Module/DataManagerNeighbour.h"

#include "Model/DataManager.h"

namespace palvexa {

// Shares ownership, so the manager lives at least as long as this adapter. It must not be null:
// the methods use it unchecked.
DataManagerNeighbour::DataManagerNeighbour(std::shared_ptr<DataManager> manager) : manager_(std::move(manager)) {}

std::shared_ptr<platform::ManagedObjectContext> DataManagerNeighbour::viewContext() {
    return manager_->container().viewContext();
}
std::shared_ptr<platform::ManagedObjectContext> DataManagerNeighbour::backMOC() { return manager_->backMOC(); }
std::shared_ptr<_Airport> DataManagerNeighbour::crtAirport() const { return manager_->crtAirport(); }
void DataManagerNeighbour::setCrtAirport(std::shared_ptr<_Airport> airport) {
    manager_->setCrtAirport(std::move(airport));
}
void DataManagerNeighbour::requestCatalogIfIdle() { manager_->requestCatalogIfIdle(); }
void DataManagerNeighbour::getOrUpdateAirportInfo(const std::string& icao) { manager_->getOrUpdateAirportInfo(icao); }
void DataManagerNeighbour::invalidateLocalizedDatas() { manager_->invalidateLocalizedDatas(); }
void DataManagerNeighbour::deleteNotUseAirport(const std::vector<std::string>& keep) {
    manager_->deleteNotUseAirport(keep);
}

}  // namespace palvexa
