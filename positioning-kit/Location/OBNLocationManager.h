#pragma once
// The kit's one entry point for positioning. It checks location permission and Bluetooth, runs
// either in a known building (indoor mode) or in global mode (GPS outdoors while building
// detection looks for a building, indoor positioning once one is found), filters the stream of
// states, keeps the last location for the next start, feeds the realtime upload and reports
// locations, states and errors to its delegate. Main queue only (checked).
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Location/OBNLocationCacheManager.h"
#include "Location/OBNLocationDelegate.h"
#include "Location/OBNLocationParametersUpdate.h"
#include "Location/OBNLocationRequest.h"

class OBNBuildingDetectorManager;
class OBNPositioningManagerProvider;
class OBNRealtimeUploadManager;

inline constexpr const char* OBNUpdateLocationParametersNotification = "OBNUpdateLocationParametersNotification";

class OBNLocationInterface {
public:
    virtual ~OBNLocationInterface() = default;
    virtual void requestLocationUpdates(const OBNLocationRequest& request) = 0;
    virtual std::int32_t state() const = 0;
    virtual void removeUpdates() = 0;
    virtual void updateLocationParameters(const OBNLocationParametersUpdate& update) = 0;
};

class OBNLocationManager : public OBNLocationInterface, public std::enable_shared_from_this<OBNLocationManager> {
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

    // Out-of-building states in a row that stop indoor positioning in global mode.
    static constexpr std::int64_t kMaxConsecutiveOutOfBuilding = 10;
    static constexpr std::int64_t kDefaultCacheExpirationTime = 30;  // seconds

    bool arePositioningSystemsStarted = false;
    std::shared_ptr<OBNLocationRequest> request;
    std::int64_t consecutiveOOBReceived = 0;
    OBNLocationCacheManager locationCacheManager{std::make_shared<OBNLocationCache>()};

private:
    // Takes the calls of the listener, the building detector, the beacon manager and the Bluetooth
    // watcher, so their delegate bases stay out of this header.
    class Callbacks;
    // The collaborators the manager drives.
    struct Parts;

    explicit OBNLocationManager(Collaborators collaborators);

    void notifyLocationChanged(const std::shared_ptr<OBNLocation>& location, bool environmentChanged);
    void notifyStatusChanged(std::int32_t state);
    void notifyErrorOcurred(const platform::Error& error);
    void notifyOutdoorLocationCompletedWithBuildingId(const std::shared_ptr<OBNLocation>& location);
    void environmentDetected(std::int64_t environment, const std::optional<std::string>& buildingIdentifier);
    void beaconsRanged(std::int32_t numberOfBeacons);
    void bluetoothVerified();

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
    std::shared_ptr<Callbacks> callbacks_;
    std::unique_ptr<Parts> parts_;
};
