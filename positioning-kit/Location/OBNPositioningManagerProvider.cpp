/*
 * Resolves the positioning managers to process-wide shared objects. Each lookup fetches the shared
 * manager again and installs whatever collaborators it was given before returning it, so a caller
 * passes its listener before it starts a run. Completing an outdoor location goes straight to the
 * shared outdoor manager.
 */
#include "Location/OBNPositioningManagerProvider.h"

#include "Location/OBNIndoorPositioningManager.h"
#include "Location/OBNOutdoorPositioningManager.h"

std::shared_ptr<OBNPositioningManagerInterface> OBNSharedPositioningManagers::indoorManager(
    const std::shared_ptr<OBNLocationListenerInterface>& listener, const std::shared_ptr<OBNBeaconManager>& beacons) {
    auto manager = OBNIndoorPositioningManager::sharedManager();
    // No listener keeps the current one: the facade asks this way to stop or check the run.
    if (listener) manager->locationListener = listener;
    // As with the listener, null leaves the beacon manager already installed in place.
    if (beacons) manager->bleManager = beacons;
    return manager;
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
