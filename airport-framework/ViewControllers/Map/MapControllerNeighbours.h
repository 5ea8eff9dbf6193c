#pragma once
// What the shared map controller asks of the services and screens around it: the data manager
// itself, and the location service and the screens as narrow as the controller uses them. A missing
// neighbour means that part is absent: no airport, no position, nothing presented.
#include <memory>
#include <optional>

#include "Model/InLocation.h"

namespace palvexa {

class DataManager;
class LocationService;
class MainMapVController;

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
    // The outdoor navigation follows a train leg.
    virtual bool isTrain() const = 0;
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

struct MapControllerNeighbours {
    // The store with the open airport; its drawing context reads the markers.
    std::shared_ptr<DataManager> dataManager;
    std::shared_ptr<MapLocationService> location;
    std::shared_ptr<MapScreens> screens;
};

// Where the shared map finds the neighbours of each controller it makes, read as it makes one.
class MapControllerNeighboursSource {
public:
    virtual ~MapControllerNeighboursSource() = default;
    virtual MapControllerNeighbours mapControllerNeighbours() const = 0;
};

}  // namespace palvexa
