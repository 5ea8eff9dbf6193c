#pragma once
// Outdoor positions from the platform's GPS while global mode has no building: fixes filtered by
// accuracy and turned into locations with the last compass heading, optionally repeated at a
// fixed period. For the realtime upload it also tags outdoor locations with the closest building
// of the account, downloading the building list once. One shared instance per process; it runs
// on the main queue, and starting or stopping it anywhere else aborts.
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "Location/Errors/OBNCoreLocationAuthorizationHelper.h"
#include "Location/Internal/Sensors/OBNConfigurableFrecuencyGpsManager.h"
#include "Location/OBNLocationListener.h"
#include "Location/OBNPositioningManagerInterface.h"
#include "Model/OBNBuilding.h"
#include "Repository/OBNCommunicationManager.h"
#include "platform/foundation/Timer.h"
#include "platform/sensors/LocationManager.h"

class OBNOutdoorPositioningManager : public OBNPositioningManagerInterface,
                                     public platform::LocationManagerDelegate,
                                     public std::enable_shared_from_this<OBNOutdoorPositioningManager> {
public:
    // Locations waiting for the building list; the oldest go first beyond this.
    static constexpr std::size_t kMaxPendingLocations = 500;
    static constexpr double kTimerTolerance = 0.1;

    static std::shared_ptr<OBNOutdoorPositioningManager> sharedManager();
    static std::shared_ptr<OBNOutdoorPositioningManager> sharedManagerWithLocationListener(
        std::shared_ptr<OBNLocationListenerInterface> listener);
    // A manager of its own over the given repository (tests).
    static std::shared_ptr<OBNOutdoorPositioningManager> make(
        std::shared_ptr<OBNCommunicationManager> repository = OBNCommunicationManager::sharedManager());

    // Does nothing while positioning: the request in force stays. The estimate is not used.
    void startPositioningWithLocationRequest(const std::shared_ptr<OBNLocationRequest>& request,
                                             const std::shared_ptr<OBNLocation>& estimatedInitialLocation) override;
    void stopPositioning() override;
    // While the GPS source reports to this manager.
    bool isPositioning() const override;

    // Tags the location with the closest building and hands it to the listener, at once when the
    // building list is known, else once it is downloaded.
    void completeOutdoorLocationForRealtime(const std::shared_ptr<OBNLocation>& location);

    std::shared_ptr<OBNLocation> convertLocation(const platform::Location& fix) const;

    void didUpdateLocations(platform::LocationManager& manager,
                            const std::vector<platform::Location>& locations) override;
    void didUpdateHeading(platform::LocationManager& manager, const platform::Heading& heading) override;
    void didFailWithError(platform::LocationManager& manager, const platform::Error& error) override;
    void didChangeAuthorization(platform::LocationManager& manager) override;

    std::shared_ptr<OBNLocationRequest> locationRequest = std::make_shared<OBNLocationRequest>();
    std::shared_ptr<OBNLocationListenerInterface> locationListener;
    std::shared_ptr<OBNConfigurableFrecuencyGpsManager> frequencyGpsManager =
        OBNConfigurableFrecuencyGpsManager::make();
    std::shared_ptr<OBNLocation> lastLocation;
    std::optional<platform::Heading> lastHeadingReceived;
    std::vector<std::shared_ptr<OBNBuilding>> candidateBuildings;
    std::vector<std::shared_ptr<OBNLocation>> pendingLocationsToReturn;  // guarded by pendingMutex_
    std::shared_ptr<OBNRetryFetchCommunicationWrapper> communicationWrapper;
    OBNCoreLocationAuthorizationHelper coreLocationAuthHelper;
    std::int64_t updateInterval = 0;  // whole seconds; 0 delivers each fix as it comes
    std::shared_ptr<platform::Timer> frecuencyTimer;

private:
    explicit OBNOutdoorPositioningManager(std::shared_ptr<OBNCommunicationManager> repository);

    void deliverLocation(const std::shared_ptr<OBNLocation>& location);
    void reportError(const platform::Error& error);
    void completeAndReturnPendingLocations();
    void downloadBuildings();
    std::string closestBuildingIdentifier(const OBNPoint& position) const;

    std::mutex pendingMutex_;
};
