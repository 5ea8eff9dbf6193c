/*
 * Decides from GPS fixes whether the user is inside one of a given list of buildings. A request
 * configures and starts the location manager, which calls back with fixes; one that passes the
 * accuracy check is tested against the candidates' four-corner outlines, and the answer goes to
 * the delegate. An indoor answer or an error stops the updates, while an outdoor answer leaves
 * them running for the next fix. The options of the current request are shared by starting,
 * filtering and stopping.
 */
#include "Location/BuildingDetection/OBNGPSBasedBuildingDetector.h"

#include <algorithm>

#include "DebugTool/OBNConsole.h"
#include "Location/BuildingDetection/OBNGeofenceManager.h"
#include "Location/Utils/OBNLocationUtils.h"
#include "platform/sensors/Geodesy.h"

OBNGPSBasedBuildingDetector::OBNGPSBasedBuildingDetector(std::vector<std::shared_ptr<OBNBuilding>> candidates)
    : candidateBuildings(std::move(candidates)), frequencyGpsManager(OBNConfigurableFrecuencyGpsManager::make()) {
    // Set once for all runs; the background accuracy depends on the request and is set at each
    // start.
    frequencyGpsManager->setForegroundAccuracy(platform::kLocationAccuracyBestForNavigation);
}

void OBNGPSBasedBuildingDetector::detectWithLocationRequest(const OBNLocationRequest& request) {
    outdoorOptions = request.outdoorLocationOptions;
    // This can't move to the constructor: weak_from_this() is empty until a shared_ptr owns the
    // object. It comes before the start so that the first fix has a receiver.
    frequencyGpsManager->setDelegate(weak_from_this());
    // Both branches give a temporary, and binding it to a const reference keeps it alive until the
    // method ends.
    const auto& options = outdoorOptions ? *outdoorOptions : OBNOutdoorLocationOptions();
    frequencyGpsManager->configureToWorkInBackgroundWithAccuracy(options.backgroundAccuracy);
    frequencyGpsManager->startUpdatingLocationWithComputeInterval(options.computeInterval);
}

void OBNGPSBasedBuildingDetector::stopDetecting() {
    frequencyGpsManager->stopUpdatingLocation();
    outdoorOptions.reset();
}

const std::vector<OBNCoordinate2D>& OBNGPSBasedBuildingDetector::outlineOf(const OBNBuilding& building) {
    const std::string identifier = building.identifier.value_or("");
    auto found = candidateBoundingBoxes.find(identifier);
    if (found != candidateBoundingBoxes.end()) return found->second;
    const OBNBounds bounds = building.bounds();
    // The corners run round the rectangle; swapping two neighbours would make the path cross
    // itself. The returned reference survives later insertions, since std::map doesn't move its
    // elements.
    return candidateBoundingBoxes[identifier] = {bounds.northWest, bounds.northEast, bounds.southEast,
                                                 bounds.southWest};
}

std::shared_ptr<OBNBuilding> OBNGPSBasedBuildingDetector::buildingContaining(const OBNCoordinate2D& coordinate) {
    // Outlines of neighbouring buildings can be closer to a fix by centre than the building the
    // fix is in, so every candidate is tried, nearest first (a stable sort keeps list order on ties).
    std::vector<std::pair<double, std::shared_ptr<OBNBuilding>>> byDistance;
    for (const auto& building : candidateBuildings) {
        if (!building) continue;
        const OBNCoordinate2D centre = building->center();
        byDistance.emplace_back(platform::geodesicDistance({coordinate.latitude, coordinate.longitude},
                                                           {centre.latitude, centre.longitude}),
                                building);
    }
    // Only distances are compared, as the pair's own ordering would break ties by pointer address.
    // Distances 120, 40 and 40 are tried as second, third, first.
    std::stable_sort(byDistance.begin(), byDistance.end(),
                     [](const auto& left, const auto& right) { return left.first < right.first; });
    for (const auto& [distance, building] : byDistance) {
        if (OBNGeofenceManager::isCoordinate(coordinate, outlineOf(*building))) return building;
    }
    return nullptr;
}

void OBNGPSBasedBuildingDetector::didUpdateLocations(platform::LocationManager&,
                                                     const std::vector<platform::Location>& locations) {
    if (locations.empty()) return;
    // Only the last fix of a batch is judged; the earlier ones are ignored.
    const platform::Location& fix = locations.back();
    if (!OBNLocationUtils::isOutdoorLocationAccurateEnough(fix, outdoorOptions.get())) {
        OBNConsole::write(
            "Orbena >> Outdoor position discarded for not meeting the minimum required precision. It wont be used "
            "to detect current building.");
        return;
    }
    auto building = buildingContaining({fix.coordinate.latitude, fix.coordinate.longitude});
    OBNConsole::write(std::string("Orbena >>> Detected environment with GPS: ") + (building ? "indoor" : "outdoor"));
    if (building) {
        // Stopping comes before reporting, so a listener that starts a new detection from the
        // callback doesn't have it stopped again here.
        stopDetecting();
        report(kOBNEnvironmentIndoor, building->identifier.value_or(""));
    } else {
        // No identifier means outdoor, whereas a building without one is reported as indoor with
        // an empty string.
        report(kOBNEnvironmentOutdoor, std::nullopt);
    }
}

void OBNGPSBasedBuildingDetector::didFailWithError(platform::LocationManager&, const platform::Error& error) {
    fail(error);
}

void OBNGPSBasedBuildingDetector::didChangeAuthorization(platform::LocationManager& manager) {
    if (auto error = coreLocationAuthHelper.verifyLocationManagerAuthorization(&manager)) {
        fail(*error);
        return;
    }
    OBNConsole::write("Orbena >>> Location permissions are correct for GPS building detection.");
}

void OBNGPSBasedBuildingDetector::report(std::int64_t environment, const std::optional<std::string>& building) {
    // The locked pointer keeps the listener alive during the call; if it has already gone, the
    // answer is dropped.
    if (auto listener = delegate.lock()) listener->buildingDetector(*this, environment, building);
}

void OBNGPSBasedBuildingDetector::fail(const platform::Error& error) {
    stopDetecting();
    if (auto listener = delegate.lock()) listener->buildingDetector(*this, error);
}
