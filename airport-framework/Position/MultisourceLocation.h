#pragma once
// The framework's one location service: it starts and stops the positioning kit and the platform's
// location manager, follows the location permission, keeps the compass heading, and turns the
// kit's fixes into the framework's position, the host's position dictionary, upload records and
// geofence checks. Everything runs on the main queue.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "NetworkRest/OBNKitSettings.h"
#include "Position/FixProcessing.h"
#include "Position/KitLocationSource.h"
#include "Model/LocationService.h"
#include "Position/LocationSourceNeighbours.h"
#include "Position/LocationSourceState.h"
#include "Position/OutdoorNavigationMode.h"
#include "Position/PositionCollection.h"
#include "platform/sensors/LocationManager.h"

namespace palvexa {

// Where the kit's credentials come from; no key or e-mail is built in.
class KitCredentials {
public:
    virtual ~KitCredentials() = default;
    virtual OBNKitSettings kitSettings() const = 0;
};

// The service does without a missing neighbour: no kit runs, no airport is open, no map is told,
// the kit gets no credentials.
struct LocationServiceNeighbours {
    std::shared_ptr<KitLocationSource> kit;
    std::shared_ptr<LocationAirportData> airportData;
    std::shared_ptr<LocationScreens> screens;
    std::shared_ptr<KitCredentials> credentials;
};

class MultisourceLocation : public LocationService,
                            public KitLocationDelegate,
                            public platform::LocationManagerDelegate,
                            public GeofenceSessionHolder,
                            public std::enable_shared_from_this<MultisourceLocation> {
public:
    // Kit fixes inside a building outline without a resolved floor before the kit is restarted.
    static constexpr int ORBENA_BUFFER = 60;
    static constexpr double kHeadingFilterDegrees = 10;
    static constexpr std::int64_t kRealtimeUpdateIntervalSeconds = 1800;

    // Starts nothing.
    static std::shared_ptr<MultisourceLocation> make(LocationServiceNeighbours neighbours);
    ~MultisourceLocation() override;
    MultisourceLocation(const MultisourceLocation&) = delete;
    MultisourceLocation& operator=(const MultisourceLocation&) = delete;

    // Recovers unsent positions, asks for permission, hands the kit its delegate and credentials,
    // sets up the platform's location manager and follows the app's background and foreground.
    // Every call repeats all of it, observers included.
    void startServices();
    // Both start and stop only outside route mode, so a followed route keeps its sources.
    void enterInForegroundMode();
    // Also saves and drops the geofence session.
    void enterInBackgroundMode();
    void restartOrbena();

    // Makes the service the delegate of its own platform location manager.
    void becomeLocationManagerDelegate();
    void setRequestIfNeed(bool requestIfNeed) { requestIfNeed_ = requestIfNeed; }
    // GeofenceSessionHolder
    void dropGeofenceSessionNotOf(const std::optional<std::string>& icao) override;
    // Narrows the geofence session's list, when there is one, to the kinds the user accepts now.
    void filterGeofencesByUserNotification();
    // The calibration panel never interrupts a followed route.
    bool shouldDisplayHeadingCalibration() const;

    void processOrbenaLocation(const OBNLocation& location) { fixes_.processOrbenaLocation(location); }
    void processLocations(const std::vector<platform::Location>& locations) { fixes_.processLocations(locations); }

    // LocationService
    std::optional<InLocation> userPosition() const override { return state_->userPosition; }
    void startOutdoorNavModeWithDestination(const platform::NTMapPos& pos, std::int64_t builID, std::int64_t levelID,
                                            std::int64_t kind, std::optional<InLocation> fixPos) override;
    void cancelOutdoorNavMode() override;

    // KitLocationDelegate
    void kitDidUpdateLocation(const OBNLocation& location) override { processOrbenaLocation(location); }
    void kitDidFailWithError(const std::optional<KitLocationError>& error) override;
    void kitDidUpdateState(std::int64_t state) override;

    // platform::LocationManagerDelegate
    void didChangeAuthorization(platform::LocationManager& manager) override;
    void didUpdateLocations(platform::LocationManager& manager,
                            const std::vector<platform::Location>& locations) override;
    void didUpdateHeading(platform::LocationManager& manager, const platform::Heading& heading) override;
    void didEnterRegion(platform::LocationManager& manager, const platform::CircularRegion& region) override;
    void monitoringDidFail(platform::LocationManager& manager, const platform::CircularRegion& region,
                           const platform::Error& error) override;

    // The last position dictionary built for the host (keys of PositionKey).
    std::optional<HostPosition> userLastPos() const { return state_->userLastPos.get(); }
    LocationStatus locationAvailable() const { return locationAvailable_; }
    bool bluetoothAvaible() const { return bluetoothAvaible_; }
    std::optional<float> lastTrueHeading() const { return state_->lastTrueHeading; }
    const std::optional<GeofenceManager>& geofenceManager() const { return state_->geofenceManager; }
    int orbenaOutdoorInSide() const { return state_->orbenaOutdoorInSide; }
    const std::shared_ptr<PositionCollection>& postObjec() const { return state_->postObjec; }
    const std::shared_ptr<platform::LocationManager>& clLocationManager() const { return clLocationManager_; }
    const OutdoorNavigationMode& outdoorNavigation() const { return state_->outdoor; }
    bool modeRouteOff() const { return state_->modeRouteOff; }
    void setModeRouteOff(bool off) { state_->modeRouteOff = off; }

private:
    explicit MultisourceLocation(LocationServiceNeighbours neighbours);
    void provideKitCredentials() const;

    LocationServiceNeighbours neighbours_;
    std::shared_ptr<LocationSourceState> state_;
    FixProcessing fixes_;
    std::shared_ptr<platform::LocationManager> clLocationManager_;
    std::optional<platform::AuthorizationStatus> locationAuthorizationStatus_;
    bool requestIfNeed_ = false;
    LocationStatus locationAvailable_ = LocationStatus::notRequest;
    bool bluetoothAvaible_ = true;
};

}  // namespace palvexa
