#pragma once
// Ranges Bluetooth beacons, records every ranging report in the shared sensor buffer, tracks the
// signal history of every beacon heard, and at each tick writes the readings received since the
// previous tick into the set's `ble` field.
//
// Each report posts two notifications with the manager as object:
// - "OBNBeaconMeasuredNotification": "beaconRegion" (a dictionary with "uuid" and "identifier"),
//   "beacons" (the heard beacons, each a dictionary with "uuid", "major", "minor", "rssi",
//   "proximity" and "accuracy"), "timestamp" (seconds since 1970);
// - "OBNBeaconManagerBeaconSignalStrengh": "numberOfBeacons", "numberOfBEaconsWithNonNilRSSI",
//   "qualityOfSignal".
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_set>
#include <vector>

#include "Beacon/OBNBeacon.h"
#include "Beacon/OBNBeaconFilter.h"
#include "Location/Errors/OBNCoreLocationAuthorizationHelper.h"
#include "Location/Internal/Sensors/OBNConfigurableFrecuencyGpsManager.h"
#include "Location/OBNLocationRequest.h"
#include "protobuf/Positioning/OBNPositioningMessages.h"

class OBNBeaconManager;

inline constexpr const char* OBNBeaconMeasuredNotification = "OBNBeaconMeasuredNotification";
inline constexpr const char* OBNBeaconManagerBeaconSignalStrengh = "OBNBeaconManagerBeaconSignalStrengh";

class OBNBeaconManagerDelegate {
public:
    virtual ~OBNBeaconManagerDelegate() = default;
    // How many beacons a ranging report held.
    virtual void beaconManager(OBNBeaconManager& manager, std::int32_t numberOfBeacons) = 0;
    // Location authorization errors.
    virtual void beaconManager(OBNBeaconManager& manager, const platform::Error& error) = 0;
};

class OBNBeaconManager : public platform::LocationManagerDelegate,
                         public std::enable_shared_from_this<OBNBeaconManager> {
public:
    enum State : std::int64_t { NeverStarted = 0, Stopped = 1, Running = 2 };
    using MeasuresHandler =
        std::function<void(const platform::BeaconRegion& region, const std::vector<platform::Beacon>& beacons,
                           const std::vector<std::shared_ptr<OBNBeacon>>& tracked, OBNDate date)>;

    static std::shared_ptr<OBNBeaconManager> make();
    OBNBeaconManager();

    void startReportingBeaconMeasuresWithLocationRequest(const OBNLocationRequest& request,
                                                         const std::vector<OBNBeaconFilter>& customFilters);
    void configureToWorkInBackground(const OBNLocationRequest& request);
    void startReportingBeaconMeasuresWithHandler(MeasuresHandler handler);
    void stopReportingBeaconMeasures();
    void start();
    void stop();
    bool isRunning() const { return state == Running; }
    // Entering Running starts ranging every default and custom region; entering Stopped stops them.
    void setState(std::int64_t newState);
    // Keeps the filters without duplicates and rebuilds the custom regions (invalid ones are skipped).
    void setCustomBeaconFilters(const std::vector<OBNBeaconFilter>& filters);
    void completeDataInMessage(OBNMOrbenaMessage* message, OBNDate infoSinceDate);
    void removeBleReadingsData();
    void beaconManagerDidFailWithError(const platform::Error& error);
    // Mean of (100 − |RSSI|) ÷ 100 over the beacons heard with a signal strength; 0 without any.
    static float qualityOfSignal(const std::vector<platform::Beacon>& beacons);

    void didRangeBeacons(platform::LocationManager& manager, const std::vector<platform::Beacon>& beacons,
                         const platform::BeaconRegion& region) override;
    void didChangeAuthorization(platform::LocationManager& manager) override;

    std::shared_ptr<OBNConfigurableFrecuencyGpsManager> frequencyGpsManager;
    std::vector<std::shared_ptr<OBNBeacon>> beacons;  // every beacon heard, in the order first heard
    std::unordered_set<std::int64_t> macList;         // beacon numbers already sent with their UUID
    std::int64_t state = NeverStarted;
    std::optional<platform::BeaconRegion> estimoteRegion;
    MeasuresHandler beaconMeasuresHandler;
    std::vector<platform::BeaconRegion> beaconRegions;
    std::vector<platform::BeaconRegion> customBeaconRegions;
    OBNCoreLocationAuthorizationHelper coreLocationAuthHelper;
    std::vector<OBNBeaconFilter> customBeaconFilters;
    std::weak_ptr<OBNBeaconManagerDelegate> delegate;

private:
    void recordReport(const std::vector<platform::Beacon>& heard);
    void rebuildCustomRegions();
    void postMeasured(const std::vector<platform::Beacon>& heard, const platform::BeaconRegion& region);
    void postSignalStrength(const std::vector<platform::Beacon>& heard);
};
