#pragma once
// The processing every location source runs on its fixes, over that source's own state: a kit fix
// passes the outdoor-navigation filter, is placed on the airport's building and level, and goes to
// the map, the upload batch, the geofences and the host's dictionary; a batch of platform fixes
// moves the position while an outdoor leg is followed. On the main queue.
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "Model/OBNLocation.h"
#include "Position/LocationSourceNeighbours.h"
#include "Position/LocationSourceState.h"
#include "platform/sensors/LocationTypes.h"

namespace palvexa {

// Where the sources differ.
struct FixProcessingParameters {
    // Kit fixes in a row inside a building outline without a floor before the kit is restarted.
    int orbenaBuffer = 0;
    // Starts the kit afresh; it also resets the state's count of such fixes.
    std::function<void()> restartKit;
};

class FixProcessing {
public:
    FixProcessing(std::shared_ptr<LocationSourceState> state, std::shared_ptr<LocationAirportData> airportData,
                  std::shared_ptr<LocationScreens> screens, FixProcessingParameters parameters);

    // The outdoor mode's lookup of a building's kit id in the open airport of `airportData`.
    static OutdoorNavigationMode::KitBuildingLookup kitBuildingLookup(std::shared_ptr<LocationAirportData> airportData);

    void processOrbenaLocation(const OBNLocation& location);
    void processLocations(const std::vector<platform::Location>& locations);

    std::optional<OpenAirport> openAirport() const;
    // Null while the shared map controller does not exist.
    std::shared_ptr<LocationMapScreen> sharedMap() const;
    void tellMap(const InLocation& location) const;

private:
    void askGeofenceSessionIfNone(const std::string& icao);
    void postPosition(const InLocation& location, const std::string& icao);
    void checkGeofences(const InLocation& location);
    bool inOutdoorDestination(const OBNPoint& position, const std::optional<OpenAirport>& airport) const;
    InLocation::Status processWithAirport(const OBNLocation& location, const OpenAirport& airport);
    std::optional<HostPosition> processWithoutAirport(const OBNLocation& location);

    std::shared_ptr<LocationSourceState> state_;
    std::shared_ptr<LocationAirportData> airportData_;
    std::shared_ptr<LocationScreens> screens_;
    FixProcessingParameters parameters_;
};

}  // namespace palvexa
