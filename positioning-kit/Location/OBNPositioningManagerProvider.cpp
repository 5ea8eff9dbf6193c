#include "Location/OBNPositioningManagerProvider.h"

#include "Location/OBNOutdoorPositioningManager.h"

std::shared_ptr<OBNPositioningManagerInterface> OBNSharedPositioningManagers::indoorManager(
    const std::shared_ptr<OBNLocationListenerInterface>&, const std::shared_ptr<OBNBeaconManager>&) {
    return nullptr;  // the kit has no indoor positioning manager yet
}

std::shared_ptr<OBNPositioningManagerInterface> OBNSharedPositioningManagers::outdoorManager(
    const std::shared_ptr<OBNLocationListenerInterface>& listener) {
    auto manager = OBNOutdoorPositioningManager::sharedManager();
    if (listener) manager->locationListener = listener;
    return manager;
}

void OBNSharedPositioningManagers::completeOutdoorLocationForRealtime(const std::shared_ptr<OBNLocation>& location) {
    OBNOutdoorPositioningManager::sharedManager()->completeOutdoorLocationForRealtime(location);
}
