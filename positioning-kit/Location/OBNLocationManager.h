#pragma once
// The kit's one entry point for positioning. It checks location permission and Bluetooth, runs
// either in a known building (indoor mode) or in global mode (GPS outdoors while building
// detection looks for a building, indoor positioning once one is found), filters the stream of
// states, keeps the last location for the next start, feeds the realtime upload and reports
// locations, states and errors to its delegate. All calls come on the main thread.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Beacon/OBNBeaconManager.h"
#include "Location/BuildingDetection/OBNBuildingDetectorManager.h"
#include "Location/Errors/OBNCoreLocationAuthorizationHelper.h"
#include "Location/Internal/Sensors/OBNCentralManager.h"
#include "Location/OBNLocationCacheManager.h"
#include "Location/OBNLocationDelegate.h"
#include "Location/OBNLocationListener.h"
#include "Location/OBNLocationParametersUpdate.h"
#include "Location/OBNLocationRequest.h"
#include "Location/OBNPositioningManagerProvider.h"
#include "RealTime/OBNRealtimeUploadManager.h"
#include "platform/sensors/LocationManager.h"

inline constexpr const char* OBNUpdateLocationParametersNotification = "OBNUpdateLocationParametersNotification";

class OBNLocationInterface {
public:
    virtual ~OBNLocationInterface() = default;
    virtual void requestLocationUpdates(const OBNLocationRequest& request) = 0;
    virtual std::int32_t state() const = 0;
    virtual void removeUpdates() = 0;
    virtual void updateLocationParameters(const OBNLocationParametersUpdate& update) = 0;
};

class OBNLocationManager : public OBNLocationInterface,
                           public OBNLocationListenerDelegate,
                           public OBNBuildingDetectorDelegate,
                           public OBNBeaconManagerDelegate,
                           public OBNCentralManagerDelegate,
                           public std::enable_shared_from_this<OBNLocationManager> {
public:
    // What the manager drives; each left empty is the process's shared one.
    struct Collaborators {
        std::shared_ptr<OBNPositioningManagerProvider> positioningManagers;
        std::shared_ptr<OBNBuildingDetectorManager> environmentDetector;
        std::shared_ptr<OBNRealtimeUploadManager> realtimeManager;
    };

    static std::shared_ptr<OBNLocationManager> sharedInstance();
    static void resetSharedInstance();
    static std::string updateSenderNotificationName() { return OBNUpdateLocationParametersNotification; }
    // A manager of its own (tests).
    static std::shared_ptr<OBNLocationManager> make(Collaborators collaborators = {});

    ~OBNLocationManager() override;

    void requestLocationUpdates(const OBNLocationRequest& request) override;
    void removeUpdates() override;
    std::int32_t state() const override { return state_; }
    void updateLocationParameters(const OBNLocationParametersUpdate& update) override;

    std::shared_ptr<OBNLocationDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<OBNLocationDelegate> delegate) { delegate_ = std::move(delegate); }

    void notifyLocationChanged(const std::shared_ptr<OBNLocation>& location, bool environmentChanged) override;
    void notifyStatusChanged(std::int32_t state) override;
    void notifyErrorOcurred(const platform::Error& error) override;
    void notifyOutdoorLocationCompletedWithBuildingId(const std::shared_ptr<OBNLocation>& location) override;

    void buildingDetector(OBNBuildingDetectorInterface& detector, std::int64_t environment,
                          const std::optional<std::string>& buildingIdentifier) override;
    void buildingDetector(OBNBuildingDetectorInterface& detector, const platform::Error& error) override;

    void beaconManager(OBNBeaconManager& manager, std::int32_t numberOfBeacons) override;
    void beaconManager(OBNBeaconManager& manager, const platform::Error& error) override;

    void centralManager(OBNCentralManager& manager, const platform::Error& error) override;
    void centralManagerDidVerifyCorrectBleState() override;

    // Out-of-building states in a row that stop indoor positioning in global mode.
    static constexpr std::int64_t kMaxConsecutiveOutOfBuilding = 10;
    static constexpr std::int64_t kDefaultCacheExpirationTime = 30;  // seconds

    bool arePositioningSystemsStarted = false;
    std::shared_ptr<OBNLocationRequest> request;
    std::shared_ptr<OBNLocationListener> locationListener;
    std::int64_t consecutiveOOBReceived = 0;
    std::shared_ptr<OBNRealtimeUploadManager> realtimeManager;
    std::shared_ptr<OBNBuildingDetectorManager> environmentDetector;
    OBNLocationCacheManager locationCacheManager{std::make_shared<OBNLocationCache>()};
    OBNIndoorOutdoorManager indoorOutdoorManager;
    OBNCoreLocationAuthorizationHelper coreLocationAuthHelper;
    std::shared_ptr<platform::LocationManager> gpsManager;  // never started: answers permission only
    std::shared_ptr<OBNBeaconManager> bleManager;
    std::shared_ptr<OBNCentralManager> bleWatcher;  // the shared Bluetooth watcher, taken at each request
    std::shared_ptr<OBNPositioningManagerProvider> positioningManagers;

private:
    explicit OBNLocationManager(Collaborators collaborators);

    void startWithRequest(const std::shared_ptr<OBNLocationRequest>& runRequest);
    void startIndoorPositioning(const std::shared_ptr<OBNLocation>& estimate);
    void startOutdoorPositioning();
    void stopIndoorPositioning();
    void stop();
    void handleOutOfBuilding();
    bool shouldDropState(std::int32_t newState) const;
    void applyCacheOptions(const OBNLocationRequest& original);
    void observeParameterUpdates();

    std::int32_t state_ = OBNLocationStateStopped;
    std::weak_ptr<OBNLocationDelegate> delegate_;
};
