/*
 * Runs two paths that share the listener. In the first, GPS fixes are filtered, converted with the
 * last heading and delivered either at once or by a repeating timer that resends the latest one.
 * In the second, locations handed in for realtime wait in a queue until the building list is
 * there, then go back tagged with the closest building. The list outlives a stop, so later runs
 * can use it without a download, while the queue is emptied at the next start. Errors go to the
 * listener, and GPS or permission failures also end the run.
 */
#include "Location/OBNOutdoorPositioningManager.h"

#include <cmath>
#include <limits>

#include "Communication/OBNNetworkManager.h"
#include "DebugTool/OBNConsole.h"
#include "Location/Errors/OBNLocationErrorFactory.h"
#include "Location/OBNLocationState.h"
#include "Location/Internal/Sensors/OBNSensorTime.h"
#include "Location/Utils/OBNLocationUtils.h"
#include "NetworkRest/OBNServices.h"
#include "platform/foundation/MainQueueCheck.h"
#include "platform/sensors/Geodesy.h"

namespace {

// The platform error with "kindof" "critical", so the facade stops the run.
platform::Error markedCritical(platform::Error error) {
    error.userInfo[OBNIndoorLocationErrorKindOfKey] = "critical";
    return error;
}

// The platform marks an unusable fix with a negative accuracy; coordinates must be on the globe.
bool isValidFix(const platform::Location& fix) {
    const auto& coordinate = fix.coordinate;
    // A NaN accuracy fails the first comparison, so it is rejected along with negative ones.
    return fix.horizontalAccuracy >= 0.0 && std::isfinite(coordinate.latitude) && std::isfinite(coordinate.longitude) &&
           std::abs(coordinate.latitude) <= 90.0 && std::abs(coordinate.longitude) <= 180.0;
}

}  // namespace

std::shared_ptr<OBNOutdoorPositioningManager> OBNOutdoorPositioningManager::sharedManager() {
    static const std::shared_ptr<OBNOutdoorPositioningManager> shared = make();
    return shared;
}

// The listener is replaced on the shared instance itself, so whoever held it before stops
// receiving anything.
std::shared_ptr<OBNOutdoorPositioningManager> OBNOutdoorPositioningManager::sharedManagerWithLocationListener(
    std::shared_ptr<OBNLocationListenerInterface> listener) {
    auto shared = sharedManager();
    shared->locationListener = std::move(listener);
    return shared;
}

// The constructor is private, which rules out make_shared. Ownership by a shared_ptr is required,
// because weak_from_this supplies the GPS delegate and the callbacks.
std::shared_ptr<OBNOutdoorPositioningManager> OBNOutdoorPositioningManager::make(
    std::shared_ptr<OBNCommunicationManager> repository) {
    return std::shared_ptr<OBNOutdoorPositioningManager>(new OBNOutdoorPositioningManager(std::move(repository)));
}

OBNOutdoorPositioningManager::OBNOutdoorPositioningManager(std::shared_ptr<OBNCommunicationManager> repository)
    : communicationWrapper(std::make_shared<OBNRetryFetchCommunicationWrapper>(std::move(repository))) {}

void OBNOutdoorPositioningManager::startPositioningWithLocationRequest(
    const std::shared_ptr<OBNLocationRequest>& request, const std::shared_ptr<OBNLocation>&) {
    PALVEXA_ASSERT_ON_MAIN();
    if (isPositioning() || !request) return;
    {
        std::lock_guard lock(pendingMutex_);
        // Locations left waiting from an earlier run must not be reported in this one.
        pendingLocationsToReturn.clear();
    }
    const OBNOutdoorLocationOptions options =
        request->outdoorLocationOptions ? *request->outdoorLocationOptions : OBNOutdoorLocationOptions();
    // Whole seconds by integer division: 2500 ms gives a 2 second timer, while 999 ms gives 0, so
    // no timer is made and each accepted fix is delivered as it arrives.
    updateInterval = options.updateInterval / 1000;
    if (updateInterval > 0) {
        // The timer holds the manager weakly, so a running timer does not keep it alive.
        std::weak_ptr<OBNOutdoorPositioningManager> weak = weak_from_this();
        frecuencyTimer =
            platform::Timer::scheduled(static_cast<double>(updateInterval), true, [weak](platform::Timer&) {
                auto self = weak.lock();
                // Ticks before the first accepted fix deliver nothing; afterwards the same
                // location is repeated until a newer fix replaces it.
                if (self && self->lastLocation) self->deliverLocation(self->lastLocation);
            });
        frecuencyTimer->setTolerance(kTimerTolerance);
    }
    // Stored before the GPS source starts, because didUpdateLocations drops fixes while there is
    // no request. Setting the delegate next is what makes isPositioning true.
    locationRequest = request;
    frequencyGpsManager->setDelegate(weak_from_this());
    frequencyGpsManager->configureToWorkInBackgroundWithAccuracy(options.backgroundAccuracy);
    frequencyGpsManager->startUpdatingLocationWithComputeInterval(options.computeInterval);
    frequencyGpsManager->startUpdatingHeading();
    if (locationListener) locationListener->onStatusChanged(OBNLocationStateCalculating);
}

void OBNOutdoorPositioningManager::stopPositioning() {
    PALVEXA_ASSERT_ON_MAIN();
    communicationWrapper->stop();
    frequencyGpsManager->stopUpdatingLocation();
    frequencyGpsManager->stopUpdatingHeading();
    if (frecuencyTimer) {
        frecuencyTimer->invalidate();
        frecuencyTimer = nullptr;
    }
    // Clearing the request makes late fixes drop out, and clearing the last location keeps the
    // next run's timer from repeating an old position.
    locationRequest = nullptr;
    lastLocation = nullptr;
}

bool OBNOutdoorPositioningManager::isPositioning() const { return frequencyGpsManager->delegate().get() == this; }

// The timestamp is scaled by 1000 to milliseconds, so 1.5 becomes 1500. The bearing is the
// magnetic heading, or 0 until a first heading has arrived.
std::shared_ptr<OBNLocation> OBNOutdoorPositioningManager::convertLocation(const platform::Location& fix) const {
    auto position = std::make_shared<OBNPoint>(OBNCoordinate2D{fix.coordinate.latitude, fix.coordinate.longitude});
    const float bearing = lastHeadingReceived ? static_cast<float>(lastHeadingReceived->magneticHeading) : 0.0f;
    auto location = std::make_shared<OBNLocation>(fix.timestamp * 1000.0, position, bearing, 0.0f, 1, 1,
                                                  static_cast<float>(fix.horizontalAccuracy), "phone");
    location->deviceId = OBNServices::deviceID();
    return location;
}

void OBNOutdoorPositioningManager::didUpdateLocations(platform::LocationManager&,
                                                      const std::vector<platform::Location>& locations) {
    if (locations.empty() || !locationRequest) return;
    // Only the last fix of a batch is looked at, as the platform lists them oldest first.
    const platform::Location& fix = locations.back();
    const OBNOutdoorLocationOptions* options = locationRequest->outdoorLocationOptions.get();
    if (!OBNLocationUtils::isOutdoorLocationAccurateEnough(fix, options)) {
        OBNConsole::write(
            "Orbena >> Outdoor position discarded for not meeting the minimum required precision. It wont be sent to "
            "the delegate.");
        return;
    }
    // A request without outdoor options counts as enabled. When disabled, fixes are dropped but
    // the run goes on.
    if (options && !options->enableOutdoorPositions) {
        OBNConsole::write(
            "Orbena >> Usage of outdoor locations is disabled by request. Activate enableOutdoorPositions to change "
            "this.");
        return;
    }
    if (!isValidFix(fix)) return;
    lastLocation = convertLocation(fix);
    // With a timer running, the fix is only stored, so fixes between two ticks overwrite each
    // other and the latest is sent.
    if (updateInterval <= 0) deliverLocation(lastLocation);
}

void OBNOutdoorPositioningManager::didUpdateHeading(platform::LocationManager&, const platform::Heading& heading) {
    // A heading alone triggers no delivery; it becomes the bearing of the next converted fix.
    lastHeadingReceived = heading;
}

void OBNOutdoorPositioningManager::didFailWithError(platform::LocationManager&, const platform::Error& error) {
    const bool locationUnknown =
        error.domain == platform::kLocationErrorDomain && error.code == platform::LocationErrorCode::locationUnknown;
    // An unknown location is passed on unmarked; any other failure is marked critical.
    reportError(locationUnknown ? error : markedCritical(error));
    stopPositioning();
}

void OBNOutdoorPositioningManager::didChangeAuthorization(platform::LocationManager& manager) {
    if (auto error = coreLocationAuthHelper.verifyLocationManagerAuthorization(&manager)) {
        reportError(markedCritical(*error));
        stopPositioning();
        return;
    }
    OBNConsole::write("Orbena >>> Location permissions are correct for outdoor positioning.");
}

void OBNOutdoorPositioningManager::deliverLocation(const std::shared_ptr<OBNLocation>& location) {
    if (!locationListener) return;
    // The state goes out before every location, repeats included, so the listener knows
    // positioning has started when the location arrives.
    locationListener->onStatusChanged(OBNLocationStateStarted);
    locationListener->onLocationChanged(location);
}

void OBNOutdoorPositioningManager::reportError(const platform::Error& error) {
    if (locationListener) locationListener->onError(error);
}

// Queues a copy, so the caller may go on changing its own object. With a list the queue is flushed
// at once. Without one a download starts, unless one is already running, whose answer will flush
// this location as well.
void OBNOutdoorPositioningManager::completeOutdoorLocationForRealtime(const std::shared_ptr<OBNLocation>& location) {
    if (!location) return;
    {
        std::lock_guard lock(pendingMutex_);
        if (pendingLocationsToReturn.size() >= kMaxPendingLocations) {
            // Makes room for exactly one more: with 500 waiting, excess is 500 - 499 = 1, so the
            // oldest goes and the new one brings the queue back to 500.
            const auto excess = pendingLocationsToReturn.size() - (kMaxPendingLocations - 1);
            pendingLocationsToReturn.erase(pendingLocationsToReturn.begin(), pendingLocationsToReturn.begin() + excess);
        }
        pendingLocationsToReturn.push_back(location->copy());
    }
    if (!candidateBuildings.empty()) {
        completeAndReturnPendingLocations();
    } else if (!communicationWrapper->isRunning()) {
        downloadBuildings();
    }
}

void OBNOutdoorPositioningManager::completeAndReturnPendingLocations() {
    // Taken under the lock, returned after it: the listener may hand over a new location meanwhile.
    std::vector<std::shared_ptr<OBNLocation>> pending;
    {
        std::lock_guard lock(pendingMutex_);
        pending.swap(pendingLocationsToReturn);
    }
    for (const auto& location : pending) {
        auto completed = location->copy();
        // A location without a position gets a default coordinate and the building "-1".
        const OBNCoordinate2D coordinate = location->position ? location->position->coordinate() : OBNCoordinate2D{};
        completed->position = std::make_shared<OBNPoint>(
            coordinate, location->position ? closestBuildingIdentifier(*location->position) : std::string("-1"));
        // The time of completion replaces the time of the fix, which may lie well back if the
        // location waited for the download.
        completed->timestamp = static_cast<double>(OBNMillisecondsSince1970(OBNCurrentDate()));
        if (locationListener) locationListener->onOutdoorLocationCompletedWithBuildingId(completed);
    }
}

// A linear search with a strict comparison, so on a tie the earlier building wins: distances of
// 120, 80 and 80 pick the second. The result is "-1" when the list is empty or the closest
// building has no identifier.
std::string OBNOutdoorPositioningManager::closestBuildingIdentifier(const OBNPoint& position) const {
    const platform::LocationCoordinate2D from{position.coordinate().latitude, position.coordinate().longitude};
    std::string closest = "-1";
    float shortest = std::numeric_limits<float>::max();
    for (const auto& building : candidateBuildings) {
        if (!building) continue;
        const OBNCoordinate2D centre = building->center();
        const float distance =
            static_cast<float>(platform::geodesicDistance(from, {centre.latitude, centre.longitude}));
        if (distance < shortest) {
            shortest = distance;
            closest = building->identifier.value_or("-1");
        }
    }
    return closest;
}

// Both callbacks hold the manager weakly and do nothing once it is gone.
void OBNOutdoorPositioningManager::downloadBuildings() {
    std::weak_ptr<OBNOutdoorPositioningManager> weak = weak_from_this();
    communicationWrapper->fetchBuildingsWithOptions(
        {},
        [weak](const WKRMapping& answer) {
            auto self = weak.lock();
            if (!self) return;
            if (const auto* buildings = OBNMappingValue<WKRList<OBNBuilding>>(answer)) {
                self->candidateBuildings = *buildings;
            }
            // Runs even if the answer held no usable list; the waiting locations then go out
            // tagged "-1" instead of staying queued.
            self->completeAndReturnPendingLocations();
        },
        [weak](const platform::Error& error) {
            auto self = weak.lock();
            if (!self) return;
            OBNConsole::write(
                "Orbena >>> Failure downloading buildings. Realtime will not work properly for outdoor positioning.");
            // The waiting locations stay queued after a failure, and a later successful download
            // can still complete them.
            self->reportError(markedCritical(error));
        },
        1);
}
