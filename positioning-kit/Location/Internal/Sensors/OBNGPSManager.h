#pragma once
// Captures GPS fixes and headings while indoor positioning runs in a building, and writes the
// latest fix into each tick's set as a geographic location and as a pose in building metres.
#include <memory>

#include "Model/OBNBuilding.h"
#include "Model/OBNCoordinateConverter.h"
#include "platform/sensors/LocationManager.h"
#include "protobuf/Positioning/OBNPositioningMessages.h"

class OBNGPSManager : public platform::LocationManagerDelegate, public std::enable_shared_from_this<OBNGPSManager> {
public:
    // A fix younger than this is sent with the tick's time instead of its own.
    static constexpr double kFreshFixSeconds = 30.0;

    // Make it with std::make_shared; it becomes the location manager's delegate.
    static std::shared_ptr<OBNGPSManager> initWithCLLocationManager(std::shared_ptr<platform::LocationManager> manager);

    // False when the building or the location manager is missing.
    bool startReportingGPSLocationForBuilding(const std::shared_ptr<OBNBuilding>& building);
    bool stopReportingGPSLocation();
    bool shouldUpdateLastLocationTimestamp() const;
    void completeDataInMessage(OBNMOrbenaMessage* message) const;

    void didUpdateLocations(platform::LocationManager& manager,
                            const std::vector<platform::Location>& locations) override;
    void didUpdateHeading(platform::LocationManager& manager, const platform::Heading& heading) override;
    void didFailWithError(platform::LocationManager& manager, const platform::Error& error) override;

    std::shared_ptr<platform::LocationManager> clLocationManager;
    std::shared_ptr<OBNCoordinateConverter> coordinateConverter;  // only between start and stop
};
