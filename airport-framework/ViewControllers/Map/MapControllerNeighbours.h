#pragma once
// What the shared map controller asks of the services and screens around it, each as narrow as
// the controller uses it. A missing neighbour means that part is absent: no airport, no position,
// nothing presented.
#include <memory>
#include <optional>

#include "Model/InLocation.h"

namespace platform {
class ManagedObjectContext;
}

namespace palvexa {

class _Airport;
class LocationService;
class MainMapVController;

// The store's open airport and the contexts the map reads it in.
class MapAirportStore {
public:
    virtual ~MapAirportStore() = default;
    virtual std::shared_ptr<_Airport> crtAirport() const = 0;
    virtual void setCrtAirport(std::shared_ptr<_Airport> airport) = 0;
    // Where crtAirport's objects live, read on the main queue.
    virtual std::shared_ptr<platform::ManagedObjectContext> viewContext() = 0;
    // The drawing context, where markers are fetched.
    virtual std::shared_ptr<platform::ManagedObjectContext> drawBackMoc() = 0;
};

// The location service as the map sees it: the position, the permissions and starting it.
class MapLocationService {
public:
    virtual ~MapLocationService() = default;
    virtual std::optional<InLocation> userPosition() const = 0;
    virtual LocationStatus locationAvailable() const = 0;
    virtual bool bluetoothAvaible() const = 0;
    virtual void becomeLocationManagerDelegate() = 0;
    virtual void setRequestIfNeed(bool requestIfNeed) = 0;
    virtual void startServices() = 0;
    virtual void setModeRouteOff(bool off) = 0;
    // For the position layer's tap, which reads the position later.
    virtual std::weak_ptr<const LocationService> locations() const = 0;
};

// The screens the map opens that live elsewhere: the first-launch invitation to the reduced-mobility
// options, the settings list and the terminal and floor selector. Each is presented over the map.
class MapScreens {
public:
    virtual ~MapScreens() = default;
    virtual void presentFirstLaunchInvitation(MainMapVController& map) = 0;
    virtual void presentSettings(MainMapVController& map) = 0;
    virtual void presentTerminalAndFloorSelector(MainMapVController& map) = 0;
};

// The navigation engine while a route is followed: it takes every position.
class MapNavigationEngine {
public:
    virtual ~MapNavigationEngine() = default;
    virtual void locReceive(const InLocation& location) = 0;
};

struct MapControllerNeighbours {
    std::shared_ptr<MapAirportStore> store;
    std::shared_ptr<MapLocationService> location;
    std::shared_ptr<MapScreens> screens;
};

}  // namespace palvexa
