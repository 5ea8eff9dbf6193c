#pragma once
// Stands in for the positioning facade in tests and demonstrations: the locations it reports are
// the ones its caller gives it. Started with a request, it fetches the building's complete
// information and, when it has an engine bridge, starts an engine run; no permission, Bluetooth
// or building checks. Runs on the main queue; requests and stops anywhere else abort.
#include <cstdint>
#include <memory>
#include <vector>

#include "APIModels/OBNBuildingInfo.h"
#include "Beacon/OBNBeaconFilter.h"
#include "Location/Internal/Sensors/OBNActivityManager.h"
#include "Location/Internal/Sensors/OBNMotionManager.h"
#include "Location/OBNLocationRequest.h"
#include "Location/OBNLocationState.h"
#include "Location/Server/OBNServerDispatcher.h"
#include "Location/Server/OBNUDPPackageManager.h"
#include "Model/OBNCoordinateConverter.h"
#include "Model/OBNIndoorBuilding.h"
#include "Model/OBNLocation.h"
#include "Repository/OBNCommunicationManager.h"
#include "platform/foundation/Error.h"

inline constexpr const char* BEACONS_UUIDS_FAKE = "beacons_uuids";
// The user-defaults switch that marks the engine run as fed with given locations.
inline constexpr const char* kOBNUseFakeLocationsKey = "useFakeLocations";

class OBNFakeLocationManager;

// The fake manager's receiver; errors are optional.
class OBNFakeLocationDelegate {
public:
    virtual ~OBNFakeLocationDelegate() = default;
    virtual void locationManagerDidUpdateLocation(OBNFakeLocationManager& manager,
                                                  const std::shared_ptr<OBNLocation>& location) = 0;
    virtual void locationManagerDidFailWithError(OBNFakeLocationManager&, const platform::Error&) {}
};

class OBNFakeLocationManager : public std::enable_shared_from_this<OBNFakeLocationManager> {
public:
    static std::shared_ptr<OBNFakeLocationManager> sharedInstance();
    // A manager of its own over the given repository (tests).
    static std::shared_ptr<OBNFakeLocationManager> make(
        std::shared_ptr<OBNCommunicationManager> repository = OBNCommunicationManager::sharedManager());

    void requestLocationUpdates(const std::shared_ptr<OBNLocationRequest>& request);
    void removeUpdates();
    std::int32_t getState() const { return state; }
    // Reaches the delegate at once while started or calculating; dropped while stopped.
    void updateWithLocation(const std::shared_ptr<OBNLocation>& location);
    void start();
    void stop();

    static std::vector<OBNBeaconFilter> customBeaconFiltersFromBuilding(const OBNBuilding& building);
    // The building filters with every request filter of a new UUID appended, in order.
    static std::vector<OBNBeaconFilter> uniqueBeaconFiltersBetweenRequestFilters(
        const std::vector<OBNBeaconFilter>& requestFilters, std::vector<OBNBeaconFilter> buildingFilters);

    std::int32_t state = OBNLocationStateStopped;
    std::shared_ptr<OBNLocationRequest> request;
    std::weak_ptr<OBNFakeLocationDelegate> delegate;
    // Set by the owner; a step whose collaborator is missing does nothing.
    std::shared_ptr<OBNServerDispatcher> dispatcher;
    std::shared_ptr<OBNUDPPackageManager> packageManager;
    std::shared_ptr<OBNMotionManager> obnMotionManager;
    std::shared_ptr<OBNActivityManager> obnActivityManager;
    std::shared_ptr<OBNIndoorBuilding> actualBuilding;
    std::shared_ptr<OBNInternalBuildingInfo> locationBuilding;
    std::shared_ptr<OBNCoordinateConverter> coordinateConverter;
    std::shared_ptr<OBNCommunicationManager> communicationManager;

private:
    explicit OBNFakeLocationManager(std::shared_ptr<OBNCommunicationManager> repository)
        : communicationManager(std::move(repository)) {}
    void startServerWithRequest(const std::shared_ptr<OBNLocationRequest>& given, bool isInitial);
    void didFetchBuildingInfo(const std::shared_ptr<OBNInternalBuildingInfo>& info, const OBNOptions& runOptions);
    void reportError(const platform::Error& error);
};
