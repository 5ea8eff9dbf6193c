#pragma once
// What a location source reads of the airport data and tells the shared map: the live service and
// the simulated source reach both through these interfaces.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Model/Geofence/GeofenceManager.h"
#include "Model/InLocation.h"
#include "Network/AirportLite.h"
#include "Position/AirportBuildings.h"

namespace palvexa {

// What the source tells the shared map controller while it exists.
class LocationMapScreen {
public:
    virtual ~LocationMapScreen() = default;
    virtual void userNewLocation(const InLocation& location) = 0;
    virtual void userNewHeading(float heading) = 0;
    virtual void messageNeedPermisionBluetoothOrLocation(bool isBlue) = 0;
};

// What the source reads of the airport data: the open airport, its geofence sessions and the light
// airport record that maps kit fixes while no airport is open.
class LocationAirportData {
public:
    virtual ~LocationAirportData() = default;
    // None while no airport is open in the map.
    virtual std::optional<OpenAirport> openAirport() const = 0;
    // Builds the airport's geofence session; its completion may come on any queue.
    virtual void currentGeofence(const std::string& icao, std::function<void(GeofenceManager)> completion) = 0;
    virtual std::shared_ptr<AirportLite> makeAirportLite() = 0;
};

// The screens the source tells about positions.
class LocationScreens {
public:
    virtual ~LocationScreens() = default;
    // Null while the shared map controller does not exist.
    virtual std::shared_ptr<LocationMapScreen> sharedMap() const = 0;
};

}  // namespace palvexa
