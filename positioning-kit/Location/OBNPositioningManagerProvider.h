#pragma once
// How the location manager reaches the indoor and outdoor positioning managers. The shared
// managers by default; tests hand the location manager scripted ones.
#include <memory>

#include "Beacon/OBNBeaconManager.h"
#include "Location/OBNLocationListener.h"
#include "Location/OBNPositioningManagerInterface.h"

class OBNPositioningManagerProvider {
public:
    virtual ~OBNPositioningManagerProvider() = default;
    // The indoor manager, given the listener when one is passed and the location manager's beacon
    // manager; null when the kit has none.
    virtual std::shared_ptr<OBNPositioningManagerInterface> indoorManager(
        const std::shared_ptr<OBNLocationListenerInterface>& listener,
        const std::shared_ptr<OBNBeaconManager>& beacons) = 0;
    // The outdoor manager, given the listener when one is passed.
    virtual std::shared_ptr<OBNPositioningManagerInterface> outdoorManager(
        const std::shared_ptr<OBNLocationListenerInterface>& listener) = 0;
    // Tags an outdoor location with its closest building; it comes back through the listener.
    virtual void completeOutdoorLocationForRealtime(const std::shared_ptr<OBNLocation>& location) = 0;
};

// The process's shared positioning managers.
class OBNSharedPositioningManagers : public OBNPositioningManagerProvider {
public:
    std::shared_ptr<OBNPositioningManagerInterface> indoorManager(
        const std::shared_ptr<OBNLocationListenerInterface>& listener,
        const std::shared_ptr<OBNBeaconManager>& beacons) override;
    std::shared_ptr<OBNPositioningManagerInterface> outdoorManager(
        const std::shared_ptr<OBNLocationListenerInterface>& listener) override;
    void completeOutdoorLocationForRealtime(const std::shared_ptr<OBNLocation>& location) override;
};
