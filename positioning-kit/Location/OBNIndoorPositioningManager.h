#pragma once
// Positioning inside one known building: fetches the building's information, starts the engine
// bridge for it, starts the sensors once the engine runs, fills each outgoing package with the
// latest readings, turns the engine's estimates into complete locations and moves them between
// estimates by dead reckoning. Locations, states and errors go to the run's listener. One shared
// instance per process; it runs on the main queue, and starting or stopping it anywhere else aborts.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "APIModels/OBNBuildingInfo.h"
#include "Beacon/OBNBeaconManager.h"
#include "Location/Internal/Sensors/OBNGPSManager.h"
#include "Location/Internal/Sensors/OBNMotionDetector.h"
#include "Location/Internal/Sensors/OBNMotionManager.h"
#include "Location/OBNLocationListener.h"
#include "Location/OBNPositioningManagerInterface.h"
#include "Location/Server/OBNServerDispatcher.h"
#include "Location/Server/OBNUDPPackageManager.h"
#include "Model/OBNCoordinateConverter.h"
#include "Repository/OBNCommunicationManager.h"

inline constexpr const char* kOBNDeadReckoningProvider = "dead_reckoning";

class OBNIndoorPositioningManager : public OBNPositioningManagerInterface,
                                    public OBNMotionManagerProtocol,
                                    public OBNUDPPackageManagerProtocol,
                                    public OBNServerDispatcherDelegate,
                                    public std::enable_shared_from_this<OBNIndoorPositioningManager> {
public:
    // Dead-reckoned positions closer together than this are dropped.
    static constexpr double kDeadReckoningMinimumMilliseconds = 100.0;

    static std::shared_ptr<OBNIndoorPositioningManager> sharedManager();
    static std::shared_ptr<OBNIndoorPositioningManager> sharedManagerWithLocationListener(
        std::shared_ptr<OBNLocationListenerInterface> listener);
    // A manager of its own over the given repository (tests); it takes the shared motion manager.
    static std::shared_ptr<OBNIndoorPositioningManager> make(
        std::shared_ptr<OBNCommunicationManager> repository = OBNCommunicationManager::sharedManager());

    // An invalid request reports error 2 and changes nothing. Starting again while running is
    // left to the caller, which stops first.
    void startPositioningWithLocationRequest(const std::shared_ptr<OBNLocationRequest>& request,
                                             const std::shared_ptr<OBNLocation>& estimatedInitialLocation) override;
    void stopPositioning() override;
    bool isPositioning() const override { return isRunning; }
    bool isPositioningInBuilding(const std::string& buildingIdentifier) const;

    void didReceiveLocation(const std::string& server, const std::shared_ptr<OBNLocation>& location,
                            std::int64_t transition) override;
    void didUpdateState(const std::string& server, bool outOfBuilding) override;
    void completeDataInMessage(OBNMOrbenaMessage& message, OBNDate since) override;
    void updateState(std::int32_t state) override;
    void updateFromDeadReckoningWithX(float x, float y, float yaw) override;

    // The engine's location with the building's geography, the given provider and this device.
    std::shared_ptr<OBNLocation> completeLocation(const OBNLocation& location,
                                                  const std::shared_ptr<OBNBuilding>& building,
                                                  const std::string& provider) const;
    // The building's "beacons_uuids" filters followed by the request's own.
    static std::vector<OBNBeaconFilter> mergedBeaconFilters(const OBNBuilding* building,
                                                            const OBNLocationRequest& request);

    std::shared_ptr<OBNMotionManager> motionManager;
    std::shared_ptr<OBNMotionDetector> motionDetector;
    std::shared_ptr<OBNGPSManager> gpsManager;
    // The facade hands its own over before each start.
    std::shared_ptr<OBNBeaconManager> bleManager = OBNBeaconManager::make();
    std::shared_ptr<OBNCommunicationManager> communicationManager;
    std::shared_ptr<OBNUDPPackageManager> packageManager;
    std::shared_ptr<OBNServerDispatcher> dispatcher;
    std::shared_ptr<OBNLocationRequest> request;
    std::shared_ptr<OBNInternalBuildingInfo> buildingInfo;
    std::shared_ptr<OBNCoordinateConverter> coordinateConverter;
    std::shared_ptr<OBNLocationListenerInterface> locationListener;
    bool isRunning = false;
    std::shared_ptr<OBNLocation> lastLocationToUpdateWithDeadReckoning;
    double lastTimestampLocationWasUpdatedWithDeadReckoning = 0.0;  // ms since 1970

private:
    explicit OBNIndoorPositioningManager(std::shared_ptr<OBNCommunicationManager> repository);
    void attach();
    void startAttempt(const std::shared_ptr<OBNLocationRequest>& given, const std::shared_ptr<OBNLocation>& estimate,
                      bool firstAttempt);
    void didFetchBuildingInfo(const std::shared_ptr<OBNInternalBuildingInfo>& info,
                              const std::shared_ptr<OBNLocation>& estimate, const OBNOptions& bridgeOptions);
    void didFailFetchingBuildingInfo(const platform::Error& error, const std::shared_ptr<OBNLocation>& estimate,
                                     bool firstAttempt);
    void startSensors();
    void reportState(std::int32_t state);
    void reportError(const platform::Error& error);
    void deliverOnRequestQueue(const std::shared_ptr<OBNLocation>& location, bool withState);
};
