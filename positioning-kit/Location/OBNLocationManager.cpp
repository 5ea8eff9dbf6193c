/*
 * Runs positioning for a host: a request is checked, copied and held until the Bluetooth watcher
 * confirms the radio, and only then do the positioning managers start. Global requests move
 * between the outdoor and indoor managers on the building detector's verdicts and on repeated
 * out-of-building states; others use the indoor manager alone. Results return through the listener
 * and Callbacks to the notify methods, which update state and cache, feed the real-time upload and
 * call the host. The state, the request and the started flag are shared by these paths and decide
 * whether a callback still acts.
 */
#include "Location/OBNLocationManager.h"

#include <cstdio>

#include "Beacon/OBNBeaconManager.h"
#include "DebugTool/OBNConsole.h"
#include "Location/BuildingDetection/OBNBuildingDetectorManager.h"
#include "Location/Errors/OBNCoreLocationAuthorizationHelper.h"
#include "Location/Errors/OBNLocationErrorFactory.h"
#include "Location/Internal/Sensors/OBNCentralManager.h"
#include "Location/OBNLocationListener.h"
#include "Location/OBNPositioningManagerProvider.h"
#include "RealTime/OBNRealtimeUploadManager.h"
#include "platform/foundation/MainQueueCheck.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Numbers.h"

namespace {

constexpr const char* kLogPrefix = "Orbena >> ";
constexpr const char* kDeadReckoningProvider = "dead_reckoning";

// An error with no kind entry, or with one that is not text, counts as not critical.
bool isCritical(const platform::Error& error) {
    auto kind = error.userInfo.find(OBNIndoorLocationErrorKindOfKey);
    return kind != error.userInfo.end() && kind->second.asString() && *kind->second.asString() == "critical";
}

// Accepts a number or its text form; a value that is neither becomes 0.
std::int64_t integerOf(const platform::Value& value) {
    if (auto text = value.asString()) return platform::numbers::integerValue(*text);
    return value.numberAsInteger().value_or(0);
}

std::shared_ptr<OBNLocationManager>& sharedSlot() {
    static std::shared_ptr<OBNLocationManager> shared;
    return shared;
}

}  // namespace

std::shared_ptr<OBNLocationManager> OBNLocationManager::sharedInstance() {
    auto& shared = sharedSlot();
    if (!shared) shared = make();
    return shared;
}

// Drops only the slot's own reference. A holder of the old manager keeps it alive, while the next
// sharedInstance call makes a new one.
void OBNLocationManager::resetSharedInstance() { sharedSlot().reset(); }

// Holds the manager weakly: the listener, which holds its delegate strongly, keeps the manager free to go.
class OBNLocationManager::Callbacks : public OBNLocationListenerDelegate,
                                      public OBNBuildingDetectorDelegate,
                                      public OBNBeaconManagerDelegate,
                                      public OBNCentralManagerDelegate {
public:
    explicit Callbacks(std::weak_ptr<OBNLocationManager> manager) : manager_(std::move(manager)) {}

    void notifyLocationChanged(const std::shared_ptr<OBNLocation>& location, bool environmentChanged) override {
        // The lock keeps the manager alive for the length of the call; a callback that comes after
        // its destruction does nothing.
        if (auto manager = manager_.lock()) manager->notifyLocationChanged(location, environmentChanged);
    }
    void notifyStatusChanged(std::int32_t state) override {
        if (auto manager = manager_.lock()) manager->notifyStatusChanged(state);
    }
    void notifyErrorOcurred(const platform::Error& error) override {
        if (auto manager = manager_.lock()) manager->notifyErrorOcurred(error);
    }
    void notifyOutdoorLocationCompletedWithBuildingId(const std::shared_ptr<OBNLocation>& location) override {
        if (auto manager = manager_.lock()) manager->notifyOutdoorLocationCompletedWithBuildingId(location);
    }

    void buildingDetector(OBNBuildingDetectorInterface&, std::int64_t environment,
                          const std::optional<std::string>& buildingIdentifier) override {
        if (auto manager = manager_.lock()) manager->environmentDetected(environment, buildingIdentifier);
    }
    void buildingDetector(OBNBuildingDetectorInterface&, const platform::Error& error) override {
        // Detector, beacon and Bluetooth errors join the listener's errors here, but without the
        // listener's hop through the operation queue.
        notifyErrorOcurred(error);
    }

    void beaconManager(OBNBeaconManager&, std::int32_t numberOfBeacons) override {
        if (auto manager = manager_.lock()) manager->beaconsRanged(numberOfBeacons);
    }
    void beaconManager(OBNBeaconManager&, const platform::Error& error) override { notifyErrorOcurred(error); }

    void centralManager(OBNCentralManager&, const platform::Error& error) override { notifyErrorOcurred(error); }
    void centralManagerDidVerifyCorrectBleState() override {
        if (auto manager = manager_.lock()) manager->bluetoothVerified();
    }

private:
    std::weak_ptr<OBNLocationManager> manager_;
};

// The collaborators of one manager. The listener stays null until startWithRequest makes one for
// the run, and the watcher until a request takes the shared one.
struct OBNLocationManager::Parts {
    std::shared_ptr<OBNLocationListener> locationListener;
    std::shared_ptr<OBNRealtimeUploadManager> realtimeManager;
    std::shared_ptr<OBNBuildingDetectorManager> environmentDetector;
    OBNIndoorOutdoorManager indoorOutdoorManager;
    OBNCoreLocationAuthorizationHelper coreLocationAuthHelper;
    std::shared_ptr<platform::LocationManager> gpsManager;  // never started: answers permission only
    std::shared_ptr<OBNBeaconManager> bleManager;
    std::shared_ptr<OBNCentralManager> bleWatcher;  // the shared Bluetooth watcher, taken at each request
    std::shared_ptr<OBNPositioningManagerProvider> positioningManagers;
};

std::shared_ptr<OBNLocationManager> OBNLocationManager::make(Collaborators collaborators) {
    std::shared_ptr<OBNLocationManager> manager(new OBNLocationManager(std::move(collaborators)));
    // Callbacks needs a weak pointer to the manager, which exists only once a shared pointer owns
    // it, so this wiring cannot be done in the constructor.
    manager->callbacks_ = std::make_shared<Callbacks>(manager);
    manager->parts_->bleManager->delegate = manager->callbacks_;
    return manager;
}

OBNLocationManager::OBNLocationManager(Collaborators collaborators)
    : parts_(new Parts{
          nullptr,
          collaborators.realtimeManager ? std::move(collaborators.realtimeManager)
                                        : OBNRealtimeUploadManager::sharedInstance(),
          collaborators.environmentDetector ? std::move(collaborators.environmentDetector)
                                            : std::make_shared<OBNBuildingDetectorManager>(),
          {},
          {},
          platform::LocationManager::make(),
          OBNBeaconManager::make(),
          nullptr,
          collaborators.positioningManagers ? std::move(collaborators.positioningManagers)
                                            : std::make_shared<OBNSharedPositioningManagers>(),
      }) {}

OBNLocationManager::~OBNLocationManager() { platform::NotificationCenter::defaultCenter().removeObserver(this); }

void OBNLocationManager::requestLocationUpdates(const OBNLocationRequest& original) {
    PALVEXA_ASSERT_ON_MAIN();
    auto copy = original.copy();
    // Checked before the comparison with the current request, so even a repeated request ends a
    // run whose permission is gone. The host gets the error first and the stopped state after it.
    if (auto error = parts_->coreLocationAuthHelper.verifyLocationManagerAuthorization(parts_->gpsManager.get())) {
        notifyErrorOcurred(*error);
        stop();
        return;
    }
    if (state_ != OBNLocationStateStopped) {
        // Repeating the current request leaves the run untouched; a different one stops it and
        // goes through the whole start again.
        if (request && request->isEqualToLocationRequest(copy.get())) return;
        stop();
    }
    const auto& outdoor = *copy->outdoorLocationOptions;
    if (!outdoor.enableOutdoorPositions && outdoor.buildingDetector == OBNOutdoorLocationOptions::kOBNGPS) {
        notifyErrorOcurred(OBNLocationErrorFactory::incompatibleOutdoorParameters());
        stop();
        return;
    }
    // The copy drops the cache flag, so the options come from the caller's request.
    applyCacheOptions(original);
    // Without a building there is nothing to position in yet, so the run has to find the building
    // itself.
    if (copy->buildingID.empty()) copy->useGlobalLocation = true;
    request = copy;
    // bluetoothVerified acts only with a request set and this flag clear, so both are settled, and
    // the delegate attached, before the watcher starts.
    arePositioningSystemsStarted = false;
    parts_->bleWatcher = OBNCentralManager::sharedManager();
    parts_->bleWatcher->delegate = callbacks_;
    parts_->bleWatcher->startDetectingChangesInBleStatus();
    observeParameterUpdates();
}

void OBNLocationManager::applyCacheOptions(const OBNLocationRequest& original) {
    OBNLocationCacheOptions options{kDefaultCacheExpirationTime, original.useLocationsCache};
    if (original.options) {
        auto entry = original.options->find("locationCacheExpirationTime");
        if (entry != original.options->end()) {
            // Both 60 and the text "60" give 60 s. An unreadable entry gives 0, which expires a
            // location as soon as it has any age.
            options.expirationTime = integerOf(entry->second);
            OBNConsole::write("Location cache expiration time fixed to ->" + std::to_string(options.expirationTime) +
                              " s");
        }
    }
    locationCacheManager.locationCacheOptions = options;
}

void OBNLocationManager::observeParameterUpdates() {
    auto& center = platform::NotificationCenter::defaultCenter();
    // A second request made while the first still waits for Bluetooth does not pass through
    // stop(), so the earlier registration is removed here to keep a single handler.
    center.removeObserver(this, OBNUpdateLocationParametersNotification);
    // The notification centre keeps the block, and a strong pointer in it would keep the manager
    // alive as well.
    std::weak_ptr<OBNLocationManager> weak = weak_from_this();
    center.addObserver(
        this,
        [weak](const platform::Notification& notification) {
            auto self = weak.lock();
            const auto& info = notification.userInfo;
            auto flag = info.find("updateDevices");
            if (!self || flag == info.end() || !flag->second.numberAsInteger().value_or(0)) return;
            OBNLocationParametersUpdate update;
            update.updateDevicesToFollow = true;
            auto devices = info.find("devices");
            // A missing or non-array list leaves the update with no devices, and it is still
            // passed on; entries that are not text are skipped.
            if (devices != info.end() && devices->second.asArray()) {
                for (const auto& device : *devices->second.asArray()) {
                    if (device.asString()) update.devicesToFollow.push_back(*device.asString());
                }
            }
            self->updateLocationParameters(update);
        },
        OBNUpdateLocationParametersNotification);
}

void OBNLocationManager::bluetoothVerified() {
    // Bluetooth coming back during a run changes nothing.
    if (state_ != OBNLocationStateStopped || arePositioningSystemsStarted || !request) return;
    // Set before starting, because the state leaves Stopped only when a status is reported. A
    // second verification arriving in between is turned away by this flag.
    arePositioningSystemsStarted = true;
    startWithRequest(request);
    parts_->realtimeManager->startWithUpdateInterval(request->realtimeUpdateInterval(),
                                                     request->outdoorLocationOptions->enableOutdoorPositions);
}

void OBNLocationManager::startWithRequest(const std::shared_ptr<OBNLocationRequest>& runRequest) {
    request = runRequest;
    // A new listener for each run, so the last location of an earlier run does not affect the
    // filters or the environment change.
    parts_->locationListener = std::make_shared<OBNLocationListener>(*request, callbacks_);
    auto cached = locationCacheManager.cachedLocation();
    const bool cachedIndoor = parts_->indoorOutdoorManager.isUserIndoorBasedOnCachedLocation(cached);
    if (request->isUsingGlobalLocation()) {
        OBNConsole::write(std::string(kLogPrefix) + "Started building positioning with Indoor-Outdoor Mode activated");
        // stop() clears this delegate, so it has to be set again for each global run.
        parts_->environmentDetector->setDelegate(callbacks_);
        parts_->environmentDetector->setBleManager(parts_->bleManager);
        if (cachedIndoor) {
            OBNConsole::write(std::string(kLogPrefix) + "Used cached location to improve initialization");
            // The indoor manager is given the request, so the building must be in it before the
            // start. The detector and the outdoor manager stay unstarted on this path until an
            // out-of-building state brings them in.
            request->buildingID = cached->position->buildingIdentifier;
            startIndoorPositioning(cached);
        } else {
            OBNConsole::write(std::string(kLogPrefix) + "No cached location");
            startOutdoorPositioning();
        }
        return;
    }
    char coordinates[96];
    // Longitude is printed before latitude, and both appear as 0.000000 when there is no cached
    // position.
    std::snprintf(coordinates, sizeof coordinates, "(%2f,%2f)",
                  cached && cached->position ? cached->position->coordinate().longitude : 0.0,
                  cached && cached->position ? cached->position->coordinate().latitude : 0.0);
    OBNConsole::write(std::string(kLogPrefix) +
                      "Started building positioning with Indoor Mode only. Cached location ->" + coordinates);
    // A cached outdoor location is logged above but not used as the starting estimate.
    startIndoorPositioning(cachedIndoor ? cached : nullptr);
}

void OBNLocationManager::startIndoorPositioning(const std::shared_ptr<OBNLocation>& estimate) {
    auto indoor = parts_->positioningManagers->indoorManager(parts_->locationListener, parts_->bleManager);
    // The provider may have no indoor manager; this is logged, and the host gets no error from
    // here.
    if (!indoor) {
        OBNConsole::write(std::string(kLogPrefix) + "No indoor positioning available");
        return;
    }
    indoor->startPositioningWithLocationRequest(request, estimate);
}

void OBNLocationManager::startOutdoorPositioning() {
    parts_->positioningManagers->outdoorManager(parts_->locationListener)
        ->startPositioningWithLocationRequest(request, nullptr);
    // Detection runs beside outdoor positioning, so that entering a building can reach
    // environmentDetected and start the indoor manager.
    parts_->environmentDetector->detectWithLocationRequest(*request);
}

void OBNLocationManager::stopIndoorPositioning() {
    auto indoor = parts_->positioningManagers->indoorManager(nullptr, parts_->bleManager);
    // The check lets callers use this whether or not indoor positioning is running.
    if (indoor && indoor->isPositioning()) indoor->stopPositioning();
}

void OBNLocationManager::environmentDetected(std::int64_t environment,
                                             const std::optional<std::string>& buildingIdentifier) {
    // stop() leaves the request set, so this only covers a verdict that comes before the first
    // request.
    if (!request) return;
    if (environment == kOBNEnvironmentOutdoor) {
        stopIndoorPositioning();
        parts_->environmentDetector->startRetrievingSensorInfoForIndoorOutdoorDetection();
        parts_->positioningManagers->outdoorManager(parts_->locationListener)
            ->startPositioningWithLocationRequest(request, nullptr);
    } else if (environment == kOBNEnvironmentIndoor && buildingIdentifier) {
        auto indoor = parts_->positioningManagers->indoorManager(nullptr, parts_->bleManager);
        // Repeated verdicts for the building already being positioned in must not restart the
        // indoor manager; a different building does.
        if (indoor && indoor->isPositioning() && request->buildingID == *buildingIdentifier) return;
        // Set before the restart, which reads the building from the request. Outdoor positioning
        // is left running and ends in notifyLocationChanged.
        request->buildingID = *buildingIdentifier;
        stopIndoorPositioning();
        startIndoorPositioning(nullptr);
    }
}

void OBNLocationManager::notifyLocationChanged(const std::shared_ptr<OBNLocation>& location, bool environmentChanged) {
    const bool indoor = parts_->indoorOutdoorManager.isUserIndoorBasedOnCachedLocation(location);
    // Outdoor positioning bridges the switch and is stopped only here, when the first indoor
    // location after an outdoor one arrives.
    if (environmentChanged && indoor) parts_->positioningManagers->outdoorManager(nullptr)->stopPositioning();
    locationCacheManager.storeLocationInCache(location);
    // An indoor location breaks the series of out-of-building states, so the count restarts.
    if (consecutiveOOBReceived > 0 && indoor) consecutiveOOBReceived = 0;
    // Dead-reckoned locations reach the cache and the host but are not uploaded.
    if (location->provider != kDeadReckoningProvider) {
        // The upload gets its own copy, so completing it does not alter the object shared with the
        // cache and the host.
        auto forUpload = location->copy();
        if (location->position && location->position->isOutdoor) {
            // Outdoor locations are not stored directly; they reach storeLocation through
            // notifyOutdoorLocationCompletedWithBuildingId.
            parts_->positioningManagers->completeOutdoorLocationForRealtime(forUpload);
        } else {
            parts_->realtimeManager->storeLocation(forUpload);
        }
    }
    if (auto target = delegate()) target->locationManagerDidUpdateLocation(*this, location);
}

void OBNLocationManager::notifyOutdoorLocationCompletedWithBuildingId(const std::shared_ptr<OBNLocation>& location) {
    parts_->realtimeManager->storeLocation(location);
}

void OBNLocationManager::notifyStatusChanged(std::int32_t newState) {
    // Must run before the drop test. It may start outdoor positioning, which makes shouldDropState
    // withhold this state from the host, and dropped reports still have to be counted.
    if (newState == OBNLocationStateUserNotInBuilding && request && request->isUsingGlobalLocation()) {
        handleOutOfBuilding();
    }
    if (shouldDropState(newState)) return;
    // A calibration request is passed on but not stored, so later decisions still see the state of
    // the run. The state is updated before the host is called, so a host that calls back sees the
    // new value.
    if (newState != OBNLocationStateCompassNeedsCalibration) state_ = newState;
    if (auto target = delegate()) target->locationManagerDidUpdateState(*this, newState);
}

void OBNLocationManager::handleOutOfBuilding() {
    // Only the first report of a series starts outdoor positioning. With a limit of 3, say, the
    // second would just count and the third would stop indoor positioning and reset the count, so
    // a fourth would begin a new series.
    if (consecutiveOOBReceived == 0) {
        parts_->environmentDetector->startRetrievingSensorInfoForIndoorOutdoorDetection();
        parts_->positioningManagers->outdoorManager(parts_->locationListener)
            ->startPositioningWithLocationRequest(request, nullptr);
    }
    if (++consecutiveOOBReceived >= kMaxConsecutiveOutOfBuilding) {
        std::weak_ptr<OBNLocationManager> weak = weak_from_this();
        // States arrive on the reporting thread, so the stop goes through the main queue helper;
        // the weak pointer lets the manager end before it runs.
        platform::onMain([weak] {
            if (auto self = weak.lock()) self->stopIndoorPositioning();
        });
        consecutiveOOBReceived = 0;
    }
    parts_->environmentDetector->detectWithLocationRequest(*request);
}

// Returns true for a state the host should not hear about, which notifyStatusChanged then does not
// store either.
bool OBNLocationManager::shouldDropState(std::int32_t newState) const {
    switch (newState) {
        case OBNLocationStateCompassNeedsCalibration:
            // Calibration matters only while a run is active and the user is in the building.
            return state_ == OBNLocationStateStopped || state_ == OBNLocationStateUserNotInBuilding;
        case OBNLocationStateUserNotInBuilding:
            return parts_->positioningManagers->outdoorManager(nullptr)->isPositioning();
        case OBNLocationStateCalculating:
            // A late calculating report must not take a started run back to an earlier state.
            return state_ == OBNLocationStateStarted || state_ == newState;
        default:
            // Repeats are dropped, so calling stop() on a stopped manager sends the host no second
            // stopped state.
            return state_ == newState;
    }
}

void OBNLocationManager::notifyErrorOcurred(const platform::Error& error) {
    // The stop is queued on the request's operation queue, so without a request there is only the
    // report to the host. That report is made at once and does not wait for the stop.
    if (request && isCritical(error)) {
        std::weak_ptr<OBNLocationManager> weak = weak_from_this();
        request->operationQueue.async([weak] {
            auto self = weak.lock();
            if (!self) return;
            // A request still waiting for Bluetooth has the state Stopped and skips stop() below,
            // so its watcher is stopped separately.
            if (self->parts_->bleWatcher) self->parts_->bleWatcher->stopDetectingChangesInBleStatus();
            if (self->state_ != OBNLocationStateStopped) self->stop();
        });
    }
    if (auto target = delegate()) target->locationManagerDidFailWithError(*this, error);
}

void OBNLocationManager::stop() {
    stopIndoorPositioning();
    parts_->bleManager->stop();
    // The request stays set after a stop, so a Bluetooth verification coming later would start it
    // again; stopping the watcher prevents that.
    if (parts_->bleWatcher) parts_->bleWatcher->stopDetectingChangesInBleStatus();
    if (request && request->isUsingGlobalLocation()) {
        // Detached before detection stops, because environmentDetected checks only for a request
        // and a late verdict could restart positioning.
        parts_->environmentDetector->setDelegate({});
        parts_->environmentDetector->stopDetecting();
        parts_->positioningManagers->outdoorManager(nullptr)->stopPositioning();
    }
    parts_->realtimeManager->stop();
    arePositioningSystemsStarted = false;
    platform::NotificationCenter::defaultCenter().removeObserver(this, OBNUpdateLocationParametersNotification);
    // Comes last because the host is called from here and may request a new run at once, which any
    // later teardown would undo.
    notifyStatusChanged(OBNLocationStateStopped);
}

void OBNLocationManager::removeUpdates() {
    PALVEXA_ASSERT_ON_MAIN();
    if (state_ != OBNLocationStateStopped) {
        stop();
    } else {
        // Removing updates when nothing runs is reported to the host as an error.
        notifyErrorOcurred(OBNLocationErrorFactory::systemStoppedError());
    }
}

void OBNLocationManager::updateLocationParameters(const OBNLocationParametersUpdate& update) {
    PALVEXA_ASSERT_ON_MAIN();
    // The notification handler ends up here too. While a request waits for Bluetooth the state is
    // still Stopped, so an update made then is answered with an error.
    if (state_ == OBNLocationStateStopped) {
        notifyErrorOcurred(OBNLocationErrorFactory::unableToUpdateSystemError());
    } else if (update.updateDevicesToFollow) {
        parts_->realtimeManager->updateDevicesToFollow(update.devicesToFollow);
    }
}

void OBNLocationManager::beaconsRanged(std::int32_t numberOfBeacons) {
    // The cast gives null for a missing delegate and for one that is not a private delegate, and
    // the count is then dropped.
    auto target = std::dynamic_pointer_cast<OBNLocationPrivateDelegate>(delegate());
    if (target) target->locationManagerDidUpdateRangedBeacons(*this, numberOfBeacons);
}
