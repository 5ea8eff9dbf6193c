#pragma once
// Detects the building from GPS fixes against the account's geofences: stopped (0), loading the
// geofences (1), detecting (2). The last geofence hit stays the detected building until another
// one is hit or the detector stops.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Location/BuildingDetection/OBNGeofenceManager.h"
#include "Location/Internal/Sensors/OBNConfigurableFrecuencyGpsManager.h"
#include "Location/OBNLocationRequest.h"
#include "Model/OBNGeofence.h"
#include "Repository/OBNCommunicationManager.h"

class OBNGeofenceBuildingDetectorDelegate {
public:
    virtual ~OBNGeofenceBuildingDetectorDelegate() = default;
    virtual void didTransitionToBuilding(const std::optional<std::string>& buildingIdentifier) {}
    virtual void didChangeToState(std::uint32_t state) {}
    virtual void didFailWithError(const platform::Error& error) {}
};

class OBNGeofenceBuildingDetector : public platform::LocationManagerDelegate,
                                    public std::enable_shared_from_this<OBNGeofenceBuildingDetector> {
public:
    enum State : std::uint32_t { kStopped = 0, kLoadingGeofences = 1, kDetecting = 2 };

    explicit OBNGeofenceBuildingDetector(
        std::shared_ptr<OBNCommunicationManager> repository = OBNCommunicationManager::sharedManager())
        : repository_(std::move(repository)) {}

    // Geofences take part when the outdoor options ask for them and the request uses GPS.
    static bool shouldBeActivated(const OBNLocationRequest& request);

    // Only from the stopped state; a second start keeps the first request.
    void startWithLocationRequest(const OBNLocationRequest& request);
    void stop();

    std::uint32_t state() const { return state_; }
    const std::optional<std::string>& detectedBuilding() const { return detectedBuilding_; }

    void didUpdateLocations(platform::LocationManager& manager,
                            const std::vector<platform::Location>& locations) override;
    void didFailWithError(platform::LocationManager& manager, const platform::Error& error) override;

    std::weak_ptr<OBNGeofenceBuildingDetectorDelegate> delegate;
    std::shared_ptr<OBNConfigurableFrecuencyGpsManager> frequencyGpsManager;
    std::vector<std::shared_ptr<OBNGeofence>> geofences;
    std::shared_ptr<OBNGeofenceManager> geofenceManager;
    std::optional<OBNLocationRequest> locationRequest;
    std::optional<OBNCoordinate2D> latestLocation;

private:
    void setState(std::uint32_t state);
    void setDetectedBuilding(const std::optional<std::string>& building);
    void loadGeofences();
    const OBNOutdoorLocationOptions* outdoorOptions() const;

    std::shared_ptr<OBNCommunicationManager> repository_;
    std::uint32_t state_ = kStopped;
    std::optional<std::string> detectedBuilding_;
};
