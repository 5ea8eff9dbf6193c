/*
 * Passes the map's calls straight on to the data manager and the location service, so the map
 * depends on narrow interfaces instead of the full classes. No result is cached, so each call
 * reads the current state. The wrapped pointers are used without a check and must not be null.
 */
#include "ViewControllers/Map/MapServiceAdapters.h"

#include "Model/DataManager.h"
#include "Position/MultisourceLocation.h"

namespace palvexa {

std::shared_ptr<_Airport> DataManagerForMap::crtAirport() const { return manager_->crtAirport(); }
void DataManagerForMap::setCrtAirport(std::shared_ptr<_Airport> airport) {
    manager_->setCrtAirport(std::move(airport));
}
std::shared_ptr<platform::ManagedObjectContext> DataManagerForMap::viewContext() {
    return manager_->container().viewContext();
}
std::shared_ptr<platform::ManagedObjectContext> DataManagerForMap::drawBackMoc() { return manager_->drawBackMoc(); }

std::optional<InLocation> LocationServiceForMap::userPosition() const { return service_->userPosition(); }
LocationStatus LocationServiceForMap::locationAvailable() const { return service_->locationAvailable(); }
bool LocationServiceForMap::bluetoothAvaible() const { return service_->bluetoothAvaible(); }
void LocationServiceForMap::becomeLocationManagerDelegate() { service_->becomeLocationManagerDelegate(); }
void LocationServiceForMap::setRequestIfNeed(bool requestIfNeed) { service_->setRequestIfNeed(requestIfNeed); }
void LocationServiceForMap::startServices() { service_->startServices(); }
void LocationServiceForMap::setModeRouteOff(bool off) { service_->setModeRouteOff(off); }
// Handed out weakly: the receiver does not keep the service alive and must lock the pointer before
// each use.
std::weak_ptr<const LocationService> LocationServiceForMap::locations() const { return service_; }

}  // namespace palvexa
