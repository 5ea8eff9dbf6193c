/*
 * Follows the user from geofence to geofence using GPS fixes. Starting enters the loading state,
 * which fetches the geofences; their arrival starts location updates and moves the detector to
 * detecting. Each accurate fix is then tested against the geofences in list order, and a change of
 * building goes to the delegate. State and building are changed through their setters, which also
 * notify the listener.
 */
#include "Location/BuildingDetection/OBNGeofenceBuildingDetector.h"

#include "DebugTool/OBNConsole.h"
#include "Location/Utils/OBNLocationUtils.h"

bool OBNGeofenceBuildingDetector::shouldBeActivated(const OBNLocationRequest& request) {
    return request.outdoorLocationOptions && request.outdoorLocationOptions->useGeofencesInBuildingSelector &&
           request.useGps;
}

// Null before the first start and for a request without outdoor options, so callers must handle
// both.
const OBNOutdoorLocationOptions* OBNGeofenceBuildingDetector::outdoorOptions() const {
    return locationRequest ? locationRequest->outdoorLocationOptions.get() : nullptr;
}

void OBNGeofenceBuildingDetector::startWithLocationRequest(const OBNLocationRequest& request) {
    if (state_ != kStopped) return;
    locationRequest = request;
    // The manager and the geofence tester must exist before the state changes, since that change
    // begins the load whose answer uses them.
    frequencyGpsManager = OBNConfigurableFrecuencyGpsManager::make();
    frequencyGpsManager->setDelegate(weak_from_this());
    geofenceManager = std::make_shared<OBNGeofenceManager>();
    setState(kLoadingGeofences);
}

void OBNGeofenceBuildingDetector::stop() {
    if (state_ == kStopped) return;
    // Updates begin only once the geofences have arrived, so a stop during loading has none to
    // end.
    if (state_ == kDetecting) frequencyGpsManager->stopUpdatingLocation();
    setState(kStopped);
    setDetectedBuilding(std::nullopt);
}

void OBNGeofenceBuildingDetector::setState(std::uint32_t state) {
    // Stored before the listener is called, so state() already gives the new value inside the
    // callback.
    state_ = state;
    if (auto listener = delegate.lock()) listener->didChangeToState(state);
    if (state == kLoadingGeofences) loadGeofences();
}

void OBNGeofenceBuildingDetector::setDetectedBuilding(const std::optional<std::string>& building) {
    // While no building is held, each call is announced, even one that passes none again. With "A"
    // held, another "A" is silent and "B" is announced.
    const bool changed = !detectedBuilding_ || detectedBuilding_ != building;
    detectedBuilding_ = building;
    if (!changed) return;
    if (auto listener = delegate.lock()) listener->didTransitionToBuilding(building);
}

void OBNGeofenceBuildingDetector::loadGeofences() {
    setDetectedBuilding(std::nullopt);
    // The callbacks hold a weak pointer, so a pending fetch doesn't keep the detector alive.
    std::weak_ptr<OBNGeofenceBuildingDetector> weakSelf = weak_from_this();
    auto refused = repository_->fetchGeofencesWithOptions(
        {},
        [weakSelf](const WKRMapping& answer) {
            auto self = weakSelf.lock();
            // The answer may come after the detector was destroyed or stopped; it is then dropped
            // and no updates start.
            if (!self || self->state_ == kStopped) return;
            if (self->state_ == kLoadingGeofences) {
                const auto* options = self->outdoorOptions();
                self->frequencyGpsManager->startUpdatingLocationWithComputeInterval(options ? options->computeInterval
                                                                                            : 0);
            }
            const auto* found = OBNMappingValue<WKRList<OBNGeofence>>(answer);
            // A missing list becomes an empty one, and detection still begins.
            self->geofences = found ? *found : WKRList<OBNGeofence>{};
            self->setState(kDetecting);
        },
        [weakSelf](const platform::Error& error) {
            auto self = weakSelf.lock();
            if (!self) return;
            if (auto listener = self->delegate.lock()) listener->didFailWithError(error);
        });
    // A request refused at once is reported like a later failure. Neither changes the state, so
    // stop() must come before another start is accepted.
    if (refused) {
        if (auto listener = delegate.lock()) listener->didFailWithError(*refused);
    }
}

void OBNGeofenceBuildingDetector::didUpdateLocations(platform::LocationManager&,
                                                     const std::vector<platform::Location>& locations) {
    if (locations.empty()) return;
    const platform::Location& fix = locations.back();
    const OBNCoordinate2D coordinate{fix.coordinate.latitude, fix.coordinate.longitude};
    // Recorded before the accuracy check, so this can hold a fix that was too inaccurate for
    // detection.
    latestLocation = coordinate;
    if (!OBNLocationUtils::isOutdoorLocationAccurateEnough(fix, outdoorOptions())) {
        OBNConsole::write("GeoSel>> Location with low accuracy");
        return;
    }
    if (geofences.empty()) {
        OBNConsole::write("GeoSel>> Unable to detect building with geofences");
        return;
    }
    const OBNPoint point(coordinate);
    for (const auto& geofence : geofences) {
        // The first match wins, so where geofences overlap their list order decides. Null entries
        // are skipped.
        if (geofence && geofenceManager->isPointInsideGeofence(point, *geofence)) {
            const std::string building = geofence->buildingIdentifier.value_or("");
            OBNConsole::write("GeoSel>> Detected building: " + building);
            setDetectedBuilding(building);
            return;
        }
    }
    OBNConsole::write("GeoSel>> Unable to find building");
}

// The error is only passed on; the state and the detected building stay as they were.
void OBNGeofenceBuildingDetector::didFailWithError(platform::LocationManager&, const platform::Error& error) {
    if (auto listener = delegate.lock()) listener->didFailWithError(error);
}
