/*
 * Prepares a building detector asynchronously and relays what it finds to the delegate under this
 * manager's own identity. A request either reuses the current detector or starts a download, and
 * both ways end in goOn, which starts detection only if no stop came in between. The running flag,
 * the stored request and the current detector are the state shared by these callbacks. Callbacks
 * hold the manager weakly, so a pending download does not keep it alive.
 */
#include "Location/BuildingDetection/OBNBuildingDetectorManager.h"

#include "DebugTool/OBNConsole.h"
#include "Location/BuildingDetection/OBNGPSBasedBuildingDetector.h"
#include "Location/BuildingDetection/OBNGPSDetectorDownloader.h"
#include "Location/IndoorOutdoor/OBNScansBasedBuildingDetector.h"
#include "Location/IndoorOutdoor/OBNScansDetectorBuildingFactory.h"
#include "platform/network/URLError.h"

void OBNBuildingDetectorManager::detectWithLocationRequest(const OBNLocationRequest& request) {
    // Set before any preparation, since goOn treats a cleared flag as a stop and would not start
    // the detector.
    isRunning = true;
    const auto& options = request.outdoorLocationOptions;
    const std::int64_t wanted = options ? options->buildingDetector : OBNOutdoorLocationOptions::kOBNGPS;
    // The detector's type and the requested option are compared as plain integers, so their
    // numbering must agree.
    if (currentDetector && !currentDetector->shouldBeRestarted() && currentDetector->buildingDetectorType() == wanted) {
        locationRequest = request;
        goOn(std::nullopt);
        return;
    }
    locationRequest = request;
    initialize();
}

// Needs the stored request, which is dereferenced here and again in the download callbacks.
void OBNBuildingDetectorManager::initialize() {
    const auto& options = locationRequest->outdoorLocationOptions;
    if (!options) {
        OBNConsole::write("Orbena>>> Outdoor options were not configured. Building detector will be GPS.");
        return initializeGpsDetector();
    }
    if (options->buildingDetector == OBNOutdoorLocationOptions::kOBNBLE) return initializeScansDetector();
    if (options->buildingDetector != OBNOutdoorLocationOptions::kOBNGPS) {
        OBNConsole::write("Orbena>>> Unknown value selected as building detector. Building detector will be GPS.");
    }
    initializeGpsDetector();
}

void OBNBuildingDetectorManager::initializeGpsDetector() {
    auto gpsDownloader = std::make_shared<OBNGPSDetectorDownloader>(repository_);
    // Kept as a member so that stopDetecting can cancel the download.
    downloader = gpsDownloader;
    std::weak_ptr<OBNBuildingDetectorManager> weakSelf = weak_from_this();
    gpsDownloader->downloadWithCompletion([weakSelf](const std::vector<std::shared_ptr<OBNBuilding>>& buildings,
                                                     const std::optional<platform::Error>& error) {
        auto self = weakSelf.lock();
        if (!self) return;
        if (error) {
            OBNConsole::write(
                "Orbena >>> Failed to bulk download buildings for gps detector. Building detector can not be "
                "started.");
        } else {
            self->currentDetector = std::make_shared<OBNGPSBasedBuildingDetector>(buildings);
        }
        self->goOn(error);
    });
}

void OBNBuildingDetectorManager::initializeScansDetector() {
    // Beacon reporting starts before the downloads, without waiting for the detector to exist.
    startRetrievingSensorInfoForIndoorOutdoorDetection();
    std::weak_ptr<OBNBuildingDetectorManager> weakSelf = weak_from_this();
    OBNApiVersionManager(repository_)
        .apiVersionNumberWithCompletion(
            [weakSelf](const std::optional<std::int64_t>& version, const std::optional<platform::Error>& error) {
                auto self = weakSelf.lock();
                if (!self) return;
                // Offline, the version cannot be asked: the default downloader is tried.
                if (error && error->code != platform::URLErrorCode::notConnectedToInternet) return self->goOn(error);
                // Without a known version, 0 is passed to the factory.
                auto scansDownloader =
                    OBNScansDetectorBuildingFactory::dowloaderForVersion(version.value_or(0), self->repository_);
                self->downloader = scansDownloader;
                scansDownloader->downloadWithCompletion([weakSelf](const std::vector<std::string>& buildings,
                                                                   const std::optional<platform::Error>& failed) {
                    auto self = weakSelf.lock();
                    if (!self) return;
                    // An error does not rule out a detector: if building identifiers came along
                    // with it, the detector is created and the error is still reported by goOn.
                    // Success with an empty list also creates one.
                    if (!failed || !buildings.empty()) {
                        self->currentDetector = std::make_shared<OBNScansBasedBuildingDetector>(
                            buildings, self->locationRequest->beaconFilters.value_or(std::vector<OBNBeaconFilter>{}),
                            std::make_shared<OBNDBManager>(), self->repository_);
                    }
                    self->goOn(failed);
                });
            });
}

// Common end of every preparation. An error is reported but does not end the run: a detector that
// exists, new or kept from before, is started all the same.
void OBNBuildingDetectorManager::goOn(const std::optional<platform::Error>& error) {
    // A stop arrived during preparation. Any detector just created stays stored for a later
    // request, but is not started.
    if (!isRunning) {
        stopDetecting();
        return;
    }
    if (error) reportError(*error);
    if (!currentDetector) return;
    // Must be set again on each start, because stopDetecting clears it on the kept detector.
    currentDetector->setDelegate(weak_from_this());
    currentDetector->detectWithLocationRequest(*locationRequest);
}

void OBNBuildingDetectorManager::startRetrievingSensorInfoForIndoorOutdoorDetection() {
    std::vector<OBNBeaconFilter> filters;
    // The filters of an existing scans detector take precedence over those in the request; with
    // neither, the list is empty.
    if (auto scans = std::dynamic_pointer_cast<OBNScansBasedBuildingDetector>(currentDetector)) {
        filters = scans->customBeaconFilters;
    } else if (locationRequest && locationRequest->beaconFilters) {
        filters = *locationRequest->beaconFilters;
    }
    startRetrievingSensorInfoWithCustomBeaconFilters(filters);
}

void OBNBuildingDetectorManager::startRetrievingSensorInfoWithCustomBeaconFilters(
    const std::vector<OBNBeaconFilter>& filters) {
    if (!locationRequest || !bleManager) return;
    const auto& options = locationRequest->outdoorLocationOptions;
    if (options && options->buildingDetector == OBNOutdoorLocationOptions::kOBNBLE) {
        bleManager->startReportingBeaconMeasuresWithLocationRequest(*locationRequest, filters);
    }
}

void OBNBuildingDetectorManager::stopDetecting() {
    if (downloader) downloader->cancelDownload();
    if (currentDetector) {
        // Detached before stopping, so nothing the detector reports while it stops comes back
        // here.
        currentDetector->setDelegate({});
        currentDetector->stopDetecting();
    }
    isRunning = false;
}

void OBNBuildingDetectorManager::buildingDetector(OBNBuildingDetectorInterface&, std::int64_t environment,
                                                  const std::optional<std::string>& buildingIdentifier) {
    // A finding that arrives after a stop is dropped, and the detector is stopped again.
    if (!isRunning) {
        stopDetecting();
        return;
    }
    if (auto listener = delegate.lock()) listener->buildingDetector(*this, environment, buildingIdentifier);
}

void OBNBuildingDetectorManager::buildingDetector(OBNBuildingDetectorInterface&, const platform::Error& error) {
    // Unlike a preparation error, an error from the running detector ends detection. Stopping
    // comes before reporting, so a delegate that starts a new detection from its callback is not
    // stopped again by this method.
    stopDetecting();
    reportError(error);
}

void OBNBuildingDetectorManager::reportError(const platform::Error& error) {
    if (auto listener = delegate.lock()) listener->buildingDetector(*this, error);
}
