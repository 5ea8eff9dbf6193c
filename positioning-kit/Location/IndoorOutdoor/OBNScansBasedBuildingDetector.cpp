/*
 * Works out which candidate building the phone is in by matching recently heard beacons against
 * the access-point database, falling back on geofences. Starting a request sets up a repeating
 * timer; each tick runs one detection and reports the result to the delegate. The first indoor
 * result stops the timer and the geofence detector. The object must be owned by a shared_ptr,
 * because the timer reaches it through a weak reference.
 */
#include "Location/IndoorOutdoor/OBNScansBasedBuildingDetector.h"

#include <set>

#include "DebugTool/OBNConsole.h"
#include "Location/Internal/Sensors/OBNSensorsBuffer.h"

OBNScansBasedBuildingDetector::OBNScansBasedBuildingDetector(std::vector<std::string> candidateBuildingsIds,
                                                             std::vector<OBNBeaconFilter> filters,
                                                             std::shared_ptr<OBNDBManager> database,
                                                             std::shared_ptr<OBNCommunicationManager> repository)
    : candidateBuildings(std::move(candidateBuildingsIds)),
      customBeaconFilters(std::move(filters)),
      dbManager(std::move(database)),
      repository_(std::move(repository)) {}

bool OBNScansBasedBuildingDetector::shouldBeRestarted() const {
    return !dbManager->existsValidDatabaseWithBuildingIds(candidateBuildings);
}

void OBNScansBasedBuildingDetector::detectWithLocationRequest(const OBNLocationRequest& request) {
    // A second request keeps the running timer and only re-evaluates whether geofences take part.
    if (!detectionTimer) {
        // The weak reference keeps the timer from prolonging the detector's life; ticks after its
        // destruction do nothing.
        std::weak_ptr<OBNScansBasedBuildingDetector> weakSelf = weak_from_this();
        detectionTimer = platform::Timer::scheduled(kDetectionIntervalSeconds, true, [weakSelf](platform::Timer&) {
            if (auto self = weakSelf.lock()) self->runDetection();
        });
    }
    if (OBNGeofenceBuildingDetector::shouldBeActivated(request)) {
        if (!geofenceBuildingDetector)
            geofenceBuildingDetector = std::make_shared<OBNGeofenceBuildingDetector>(repository_);
        geofenceBuildingDetector->startWithLocationRequest(request);
    } else if (geofenceBuildingDetector) {
        geofenceBuildingDetector->stop();
        geofenceBuildingDetector.reset();
    }
}

void OBNScansBasedBuildingDetector::stopDetecting() {
    if (detectionTimer) detectionTimer->invalidate();
    detectionTimer.reset();
    // The geofence detector is stopped but kept, so the next request that wants geofences restarts
    // the same one.
    if (geofenceBuildingDetector) geofenceBuildingDetector->stop();
}

std::vector<std::string> OBNScansBasedBuildingDetector::recentlyScannedAps() {
    std::vector<std::string> aps;
    std::set<std::string> seen;
    for (const auto& reading :
         OBNSensorsBuffer::sharedBuffer().filterOldBLEReadingsWithEpirationTime(kScansLifetimeSeconds)) {
        for (const auto& beacon : reading->beacons) {
            // Major 12 and minor 345 give 12 × 10000 + 345, stored as the text "120345". The
            // database must hold identifiers in this same form to match.
            std::string ap = std::to_string(static_cast<std::int64_t>(beacon.major) * 10000 + beacon.minor);
            if (seen.insert(ap).second) aps.push_back(std::move(ap));
        }
    }
    return aps;
}

OBNBuildingDetectorResult OBNScansBasedBuildingDetector::detectOnce() {
    OBNBuildingDetectorResult result;
    const std::vector<std::string> scanned = recentlyScannedAps();
    const auto matches = dbManager->selectMatchesWithBuildingsIdentifiers(candidateBuildings, scanned);
    if (!matches.empty()) {
        result.environment = kOBNEnvironmentIndoor;
        // Matches come sorted by descending count, so the front one shares the most access points;
        // on a tie the earlier candidate wins.
        result.matchedBuildingId = matches.front().buildingId;
    }
    OBNConsole::write("Orbena >>> Detected environment with BLE: " + result.enviromentAsString() + " BuildingId->" +
                      result.matchedBuildingId);
    // Beacons take precedence: geofences are consulted only when the beacons found no building.
    if (result.isIndoor() || !geofenceBuildingDetector) return result;
    if (const auto& building = geofenceBuildingDetector->detectedBuilding()) {
        result.environment = kOBNEnvironmentIndoor;
        result.matchedBuildingId = *building;
    }
    OBNConsole::write("Orbena >>> Detected environment with Geofences: " + result.enviromentAsString() +
                      " BuildingId->" + result.matchedBuildingId);
    return result;
}

void OBNScansBasedBuildingDetector::runDetection() {
    const OBNBuildingDetectorResult result = detectOnce();
    // Stopping comes before the delegate call, so a delegate that starts a new request from its
    // callback does not have the new timer cancelled.
    if (result.isIndoor()) stopDetecting();
    if (auto listener = delegate.lock()) {
        listener->buildingDetector(
            *this, result.environment,
            result.isIndoor() ? std::optional<std::string>(result.matchedBuildingId) : std::nullopt);
    }
}
