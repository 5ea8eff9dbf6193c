/*
 * Feeds the framework's position from two sources, the positioning kit and the platform's location
 * manager, and passes the results to the shared map. startServices only wires things up:
 * delegates, credentials and app observers. Updates begin in enterInForegroundMode, reached from
 * the foreground notification, a permission callback or restartOrbena, and end in
 * enterInBackgroundMode. Platform fixes go through the outdoor-navigation mode, and a position it
 * yields is stored before the map hears of it. Route mode blocks both the start and the stop, and
 * each neighbour may be missing.
 */
#include "Position/MultisourceLocation.h"

#include "Common/Console.h"
#include "Model/OutdoorRoute/OutdoorRegionEntry.h"
#include "NetworkRest/OBNServices.h"
#include "platform/foundation/DeviceState.h"
#include "platform/foundation/MainQueueCheck.h"
#include "platform/foundation/NotificationCenter.h"

namespace palvexa {

// The constructor is private, so std::make_shared cannot reach it. The object must be owned by a
// shared_ptr from the outset, because startServices hands out weak_from_this().
std::shared_ptr<MultisourceLocation> MultisourceLocation::make(LocationServiceNeighbours neighbours) {
    return std::shared_ptr<MultisourceLocation>(new MultisourceLocation(std::move(neighbours)));
}

// The building lookup runs when an outdoor leg starts, not here, so it reads the airport that is
// open at that moment. No airport or no such building gives none, which the outdoor mode turns
// into the id 0.
MultisourceLocation::MultisourceLocation(LocationServiceNeighbours neighbours)
    : neighbours_(std::move(neighbours)),
      clLocationManager_(platform::LocationManager::make()),
      outdoor_([this](std::int64_t buildingID) -> std::optional<std::int64_t> {
          const auto airport = openAirport();
          if (!airport) return std::nullopt;
          const auto building = airport->buildingWithId(AirportBuildingId{buildingID});
          return building ? std::optional(building->orbenaID.value()) : std::nullopt;
      }) {}

// Matches the observers that startServices registers under this pointer.
MultisourceLocation::~MultisourceLocation() { platform::NotificationCenter::defaultCenter().removeObserver(this); }

void MultisourceLocation::startServices() {
    PALVEXA_ASSERT_ON_MAIN();
    postObjec_->recoveryIfNeeded();
    clLocationManager_->requestWhenInUseAuthorization();
    const auto status = clLocationManager_->authorizationStatus();
    // Only a restricted or denied permission counts as a refusal. One still undecided reads as
    // available until didChangeAuthorization sets the value anew.
    locationAvailable_ =
        status == platform::AuthorizationStatus::restricted || status == platform::AuthorizationStatus::denied
            ? LocationStatus::denied
            : LocationStatus::available;
    // A strong pointer in the observers below would keep the service alive from inside the
    // notification center, and the destructor that removes them would never run.
    const std::weak_ptr<MultisourceLocation> self = weak_from_this();
    if (neighbours_.kit) neighbours_.kit->setDelegate(self);
    provideKitCredentials();
    clLocationManager_->setDesiredAccuracy(platform::kLocationAccuracyBestForNavigation);
    clLocationManager_->setAllowsBackgroundLocationUpdates(true);
    clLocationManager_->setDelegate(self);
    auto& center = platform::NotificationCenter::defaultCenter();
    center.addObserver(
        this,
        [self](const platform::Notification&) {
            if (auto service = self.lock()) service->enterInBackgroundMode();
        },
        platform::kApplicationDidEnterBackgroundNotification);
    center.addObserver(
        this,
        [self](const platform::Notification&) {
            if (auto service = self.lock()) service->enterInForegroundMode();
        },
        platform::kApplicationWillEnterForegroundNotification);
}

// Without a credentials neighbour the kit is handed default settings. A refusal is logged and
// nothing more, so startServices goes on to set up the platform's location manager either way.
void MultisourceLocation::provideKitCredentials() const {
    const OBNKitSettings settings = neighbours_.credentials ? neighbours_.credentials->kitSettings() : OBNKitSettings{};
    // The key is never written out: only whether the kit took it.
    if (!OBNServices::provideAPIKey(settings.apiKey, settings.email)) {
        Console::write("The positioning kit has no valid API key and e-mail in its settings");
    }
}

// Undoes the empty delegate that didChangeAuthorization leaves behind while the permission is
// undecided. Until a delegate is set again, no fixes, headings or permission changes reach the
// service.
void MultisourceLocation::becomeLocationManagerDelegate() {
    PALVEXA_ASSERT_ON_MAIN();
    clLocationManager_->setDelegate(weak_from_this());
}

// A session can exist before it has a list, so both are tested before the dereference. The filter
// works on the current list, so what an earlier call took out does not come back here.
void MultisourceLocation::filterGeofencesByUserNotification() {
    PALVEXA_ASSERT_ON_MAIN();
    if (geofenceManager_ && geofenceManager_->_geofences) {
        geofenceManager_->_geofences = filterByUserNotification(*geofenceManager_->_geofences);
    }
}

void MultisourceLocation::didEnterRegion(platform::LocationManager& manager, const platform::CircularRegion& region) {
    OutdoorRegionEntry::didEnterRegion(manager, region);
}

void MultisourceLocation::monitoringDidFail(platform::LocationManager&, const platform::CircularRegion& region,
                                            const platform::Error& error) {
    Console::write("Monitoring the region " + region.identifier + " failed: " + error.localizedDescription());
}

void MultisourceLocation::enterInForegroundMode() {
    PALVEXA_ASSERT_ON_MAIN();
    if (!modeRouteOff_) return;
    OBNLocationRequest request("");  // the kit detects the building itself
    request.useGps = true;
    request.useLocationsCache = true;
    request.outdoorLocationOptions->buildingDetector = OBNOutdoorLocationOptions::kOBNBLE;
    request.outdoorLocationOptions->useGeofencesInBuildingSelector = true;
    request.setRealtimeUpdateInterval(kRealtimeUpdateIntervalSeconds);
    if (neighbours_.kit) neighbours_.kit->requestLocationUpdates(request);
    // The platform reports a heading only after it has turned by this many degrees, which keeps
    // small compass jitter from reaching the map.
    clLocationManager_->setHeadingFilter(kHeadingFilterDegrees);
    clLocationManager_->startUpdatingHeading();
    clLocationManager_->startUpdatingLocation();
}

void MultisourceLocation::enterInBackgroundMode() {
    PALVEXA_ASSERT_ON_MAIN();
    if (!modeRouteOff_) return;
    if (neighbours_.kit) neighbours_.kit->removeUpdates();
    clLocationManager_->stopUpdatingHeading();
    clLocationManager_->stopUpdatingLocation();
    // The session is dropped even when saving throws: the exception is logged and must not stop
    // the move to the background.
    if (geofenceManager_) {
        try {
            geofenceManager_->save();
        } catch (const std::exception& error) {
            Console::write(std::string("The geofence session could not be saved: ") + error.what());
        }
        geofenceManager_.reset();
    }
}

// Without an airport code whatever session exists is dropped; with one, only a session of another
// airport. Nothing is saved here, unlike in enterInBackgroundMode.
void MultisourceLocation::dropGeofenceSessionNotOf(const std::optional<std::string>& icao) {
    PALVEXA_ASSERT_ON_MAIN();
    if (geofenceManager_ && (!icao || geofenceManager_->icao != *icao)) geofenceManager_.reset();
}

// The stop has to come before the start so that the kit gets a fresh request. The stop also saves
// and drops the geofence session. In route mode both calls return at once, and only the counter is
// reset.
void MultisourceLocation::restartOrbena() {
    PALVEXA_ASSERT_ON_MAIN();
    enterInBackgroundMode();
    orbenaOutdoorInSide_ = 0;
    enterInForegroundMode();
}

bool MultisourceLocation::shouldDisplayHeadingCalibration() const { return sharedMap() ? modeRouteOff_ : false; }

// Follows the permission. While it is undecided and requestIfNeed_ is off, the service steps back
// as delegate instead of calling startServices, which would ask the user.
void MultisourceLocation::didChangeAuthorization(platform::LocationManager& manager) {
    PALVEXA_ASSERT_ON_MAIN();
    const auto status = manager.authorizationStatus();
    if (status == platform::AuthorizationStatus::notDetermined && !requestIfNeed_) {
        locationAvailable_ = LocationStatus::notRequest;
        clLocationManager_->setDelegate({});
        return;
    }
    // The stored status is empty until the first callback that gets past the check above, so this
    // method sets up the services only once, however often the permission changes later.
    if (!locationAuthorizationStatus_) startServices();
    if (status == platform::AuthorizationStatus::restricted || status == platform::AuthorizationStatus::denied) {
        locationAvailable_ = LocationStatus::denied;
    } else {
        locationAvailable_ = LocationStatus::available;
        // An undecided permission also comes here when requestIfNeed_ is on.
        enterInForegroundMode();
    }
    locationAuthorizationStatus_ = status;
}

void MultisourceLocation::didUpdateLocations(platform::LocationManager&,
                                             const std::vector<platform::Location>& locations) {
    processLocations(locations);
}

// Gives none while the outdoor mode is off or the batch is empty, and the last known position then
// stays as it is. The new position is stored before the map is told, so a map that reads
// userPosition() in reply sees the same one.
void MultisourceLocation::processLocations(const std::vector<platform::Location>& locations) {
    PALVEXA_ASSERT_ON_MAIN();
    const auto position = outdoor_.processLocations(locations);
    if (!position) return;
    userPosition_ = position;
    tellMap(*position);
}

void MultisourceLocation::didUpdateHeading(platform::LocationManager&, const platform::Heading& heading) {
    PALVEXA_ASSERT_ON_MAIN();
    if (!userPosition_) return;
    // Turns the clockwise compass angle into a signed one with the opposite sense: 90 becomes -90,
    // while 270 first becomes -90 and is then stored as 90. A heading without a position is
    // ignored above.
    float h = static_cast<float>(heading.trueHeading);
    if (h > 180) h -= 360;
    lastTrueHeading_ = -h;
    if (auto map = sharedMap()) map->userNewHeading(*lastTrueHeading_);
}

void MultisourceLocation::kitDidFailWithError(const std::optional<KitLocationError>& error) {
    PALVEXA_ASSERT_ON_MAIN();
    Console::write("Positioning kit error: " + (error ? error->description : std::string("(no error)")));
    // Other errors, and a missing one, end with the log line. For missing Bluetooth permission the
    // flag falls even when there is no map to show the message.
    if (!error || error->code != OBNLocationErrorCode::bluetoothUnauthorized) return;
    if (auto map = sharedMap()) map->messageNeedPermisionBluetoothOrLocation(true);
    bluetoothAvaible_ = false;
}

// Only logs. A state without a name here is written as "other", with its number kept so it can
// still be told apart.
void MultisourceLocation::kitDidUpdateState(std::int64_t state) {
    const char* name = state == OBNLocationStateCalculating         ? "calculating"
                       : state == OBNLocationStateUserNotInBuilding ? "out of the building"
                       : state == OBNLocationStateStarted           ? "Started"
                                                                    : "other";
    Console::write("Positioning kit state: " + std::to_string(state) + " " + name);
}

void MultisourceLocation::startOutdoorNavModeWithDestination(const platform::NTMapPos& pos, std::int64_t builID,
                                                             std::int64_t levelID, std::int64_t kind,
                                                             std::optional<InLocation> fixPos) {
    PALVEXA_ASSERT_ON_MAIN();
    outdoor_.start(pos, builID, levelID, kind, std::move(fixPos));
}

void MultisourceLocation::cancelOutdoorNavMode() {
    PALVEXA_ASSERT_ON_MAIN();
    outdoor_.cancel();
}

// A missing neighbour and a closed airport give the same answer, so callers need a single check.
// sharedMap() does the same for the map.
std::optional<OpenAirport> MultisourceLocation::openAirport() const {
    return neighbours_.airportData ? neighbours_.airportData->openAirport() : std::nullopt;
}

std::shared_ptr<LocationMapScreen> MultisourceLocation::sharedMap() const {
    return neighbours_.screens ? neighbours_.screens->sharedMap() : nullptr;
}

void MultisourceLocation::tellMap(const InLocation& location) const {
    if (auto map = sharedMap()) map->userNewLocation(location);
}

}  // namespace palvexa
