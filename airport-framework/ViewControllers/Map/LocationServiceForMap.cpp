/*
 * Forwards calls to one shared `MultisourceLocation` and adds no state or checks of its own, so
 * the adapter must be given a service before anything is asked of it.
 */
#include "ViewControllers/Map/LocationServiceForMap.h"

#include "Position/MultisourceLocation.h"

namespace palvexa {

std::optional<InLocation> LocationServiceForMap::userPosition() const { return service_->userPosition(); }
LocationStatus LocationServiceForMap::locationAvailable() const { return service_->locationAvailable(); }
bool LocationServiceForMap::bluetoothAvaible() const { return service_->bluetoothAvaible(); }
void LocationServiceForMap::becomeLocationManagerDelegate() { service_->becomeLocationManagerDelegate(); }
void LocationServiceForMap::setRequestIfNeed(bool requestIfNeed) { service_->setRequestIfNeed(requestIfNeed); }
void LocationServiceForMap::startServices() { service_->startServices(); }
void LocationServiceForMap::setModeRouteOff(bool off) { service_->setModeRouteOff(off); }
// The answer comes from the service's outdoor navigation, not from the service itself.
bool LocationServiceForMap::isTrain() const { return service_->outdoorNavigation().isTrain(); }
// A weak pointer leaves ownership where it was: the receiver has to lock it and allow for the
// service being gone.
std::weak_ptr<const LocationService> LocationServiceForMap::locations() const { return service_; }

}  // namespace palvexa
