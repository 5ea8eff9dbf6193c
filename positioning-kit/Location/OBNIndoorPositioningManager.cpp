/*
 * Carries a run from the building fetch to delivered locations through a chain of callbacks. A
 * start fetches the building's information, retrying once; a calibrated building yields the
 * coordinate converter and starts the engine bridge, whose success callback starts the sensors.
 * Engine estimates then enter through didReceiveLocation, which completes them and, if the request
 * asks for it, seeds dead reckoning; the poses that returns are delivered between estimates. The
 * isRunning flag ties the chain together: fetch and bridge callbacks check it, so answers arriving
 * after a stop are dropped.
 */
#include "Location/OBNIndoorPositioningManager.h"

#include "Location/Errors/OBNLocationErrorFactory.h"
#include "Location/OBNLocationState.h"
#include "Location/Utils/OBNCustomFieldsReader.h"
#include "NetworkRest/OBNServices.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/MainQueueCheck.h"

namespace {

constexpr std::int64_t kUnauthorizedFetchCode = 1001;
// Multiplying by this turns radians into degrees: 0.5236 gives about 30.
constexpr double kDegreesPerRadian = 57.29577951308232;

double nowMilliseconds() { return platform::clock().secondsSince1970() * 1000.0; }

}  // namespace

std::shared_ptr<OBNIndoorPositioningManager> OBNIndoorPositioningManager::sharedManager() {
    static const std::shared_ptr<OBNIndoorPositioningManager> shared = make();
    return shared;
}

// Replaces the shared manager's listener, so an earlier one hears nothing more. A stop clears the
// listener, so it has to be set again for the next run.
std::shared_ptr<OBNIndoorPositioningManager> OBNIndoorPositioningManager::sharedManagerWithLocationListener(
    std::shared_ptr<OBNLocationListenerInterface> listener) {
    auto shared = sharedManager();
    shared->locationListener = std::move(listener);
    return shared;
}

std::shared_ptr<OBNIndoorPositioningManager> OBNIndoorPositioningManager::make(
    std::shared_ptr<OBNCommunicationManager> repository) {
    // attach has to wait until a shared_ptr owns the object: inside the constructor
    // shared_from_this would throw and weak_from_this would be empty.
    auto manager = std::shared_ptr<OBNIndoorPositioningManager>(new OBNIndoorPositioningManager(std::move(repository)));
    manager->attach();
    return manager;
}

// Members are initialised in the header's declaration order, so packageManager must stay declared
// before dispatcher, which is built from it.
OBNIndoorPositioningManager::OBNIndoorPositioningManager(std::shared_ptr<OBNCommunicationManager> repository)
    : motionManager(OBNMotionManager::sharedManager()),
      motionDetector(std::make_shared<OBNMotionDetector>()),
      communicationManager(std::move(repository)),
      packageManager(std::make_shared<OBNUDPPackageManager>()),
      dispatcher(OBNServerDispatcher::make(packageManager)) {
    motionDetector->delegate = motionManager;
    // The phone server is one per process and fills the package manager it was first given.
    if (dispatcher->server && dispatcher->server->packageManager) {
        // Drops the package manager created above for the one the server fills. Otherwise attach
        // would set the delegate on an object the server does not use.
        packageManager = dispatcher->server->packageManager;
        dispatcher->packageManager = packageManager;
    }
    auto platformManager = platform::LocationManager::make();
    platformManager->setDesiredAccuracy(platform::kLocationAccuracyBest);
    gpsManager = OBNGPSManager::initWithCLLocationManager(platformManager);
}

void OBNIndoorPositioningManager::attach() {
    motionManager->delegate = shared_from_this();
    packageManager->delegate = weak_from_this();
    dispatcher->delegate = weak_from_this();
}

void OBNIndoorPositioningManager::startPositioningWithLocationRequest(
    const std::shared_ptr<OBNLocationRequest>& given, const std::shared_ptr<OBNLocation>& estimatedInitialLocation) {
    PALVEXA_ASSERT_ON_MAIN();
    if (!given || !given->isValid()) {
        reportError(OBNLocationErrorFactory::badRequestError());
        return;
    }
    // Set before the fetch because its callbacks discard their answer while this is false, even
    // one that comes back at once.
    isRunning = true;
    startAttempt(given, estimatedInitialLocation, true);
}

// Already true while the building is still being fetched, before a location exists.
bool OBNIndoorPositioningManager::isPositioningInBuilding(const std::string& buildingIdentifier) const {
    return isRunning && request && request->buildingID == buildingIdentifier;
}

void OBNIndoorPositioningManager::startAttempt(const std::shared_ptr<OBNLocationRequest>& given,
                                               const std::shared_ptr<OBNLocation>& estimate, bool firstAttempt) {
    // The run works on its own copy, apart from the caller's request object. On the retry, given
    // refers to this very member; the copy is made before the assignment, and given then names the
    // new copy.
    request = given->copy();
    reportState(OBNLocationStateCalculating);
    std::weak_ptr<OBNIndoorPositioningManager> weak = weak_from_this();
    const OBNOptions bridgeOptions = OBNServerDispatcher::runOptionsWithRequest(*request);
    const OBNOptions fetchOptions = {{OBNCompleteInformationKey, true},
                                     {OBNPreloadImagesKey, request->preloadInfo},
                                     {OBNForceRequestKey, firstAttempt}};
    communicationManager->fetchBuildingInfo(
        request->buildingID, fetchOptions,
        [weak, estimate, bridgeOptions](const WKRMapping& answer) {
            // The weak pointer keeps a pending fetch from prolonging the manager's life, and the
            // flag drops an answer that comes after a stop.
            auto self = weak.lock();
            if (!self || !self->isRunning) return;
            const auto* info = OBNMappingValue<std::shared_ptr<OBNInternalBuildingInfo>>(answer);
            // An answer without building information is passed on as null, which is reported as an
            // uncalibrated building.
            self->didFetchBuildingInfo(info ? *info : nullptr, estimate, bridgeOptions);
        },
        [weak, estimate, firstAttempt](const platform::Error& error) {
            auto self = weak.lock();
            if (!self || !self->isRunning) return;
            self->didFailFetchingBuildingInfo(error, estimate, firstAttempt);
        });
}

void OBNIndoorPositioningManager::didFetchBuildingInfo(const std::shared_ptr<OBNInternalBuildingInfo>& info,
                                                       const std::shared_ptr<OBNLocation>& estimate,
                                                       const OBNOptions& bridgeOptions) {
    // Left marked as running: the caller's stop or next start clears it.
    if (!info || !info->building || !info->hasBuildingBeenCalibrated()) {
        reportError(OBNLocationErrorFactory::buildingIsNotCalibrated());
        return;
    }
    // The information and the converter are stored before the bridge starts, since
    // didReceiveLocation drops estimates while either is missing.
    buildingInfo = info;
    const auto& building = *info->building;
    coordinateConverter =
        std::make_shared<OBNCoordinateConverter>(building.dimensions(), building.center(), building.rotation);
    std::weak_ptr<OBNIndoorPositioningManager> weak = weak_from_this();
    dispatcher->startReportingLocationWithBuildingInfo(
        info, estimate, bridgeOptions,
        [weak] {
            // A stop made while the engine was starting ends here, so the sensors stay off.
            auto self = weak.lock();
            if (!self || !self->isRunning) return;
            self->packageManager->buildingIdentifier = self->request->buildingID;
            self->startSensors();
        },
        [weak] {
            auto self = weak.lock();
            if (!self || !self->isRunning) return;
            // The error goes out first because stopPositioning clears the listener; in the other
            // order nobody would receive it.
            self->reportError(OBNLocationErrorFactory::buildingModelNotAvaliableError());
            self->stopPositioning();
        });
}

void OBNIndoorPositioningManager::didFailFetchingBuildingInfo(const platform::Error& error,
                                                              const std::shared_ptr<OBNLocation>& estimate,
                                                              bool firstAttempt) {
    // The retry may be answered from the repository's cache.
    if (firstAttempt) {
        // A start makes at most two fetches: the first forced, the second not. The first error is
        // not reported, but the listener is told calculating again.
        startAttempt(request, estimate, false);
        return;
    }
    // Only the second failure is judged: code 1001 becomes the unauthorized error and other codes
    // the network error. As above, it is reported before the stop clears the listener.
    reportError(error.code == kUnauthorizedFetchCode ? OBNLocationErrorFactory::locationUnauthorizedError()
                                                     : OBNLocationErrorFactory::networkErrorWhileGlobalLocation());
    stopPositioning();
}

// A null building leaves just the request's filters. Duplicates are kept: building filters A, B
// and request filters B, C give A, B, B, C.
std::vector<OBNBeaconFilter> OBNIndoorPositioningManager::mergedBeaconFilters(const OBNBuilding* building,
                                                                              const OBNLocationRequest& request) {
    std::vector<OBNBeaconFilter> filters;
    if (building) filters = OBNCustomFieldsReader::readCFBeaconFiltersWithBuilding(*building);
    if (request.beaconFilters)
        filters.insert(filters.end(), request.beaconFilters->begin(), request.beaconFilters->end());
    return filters;
}

void OBNIndoorPositioningManager::startSensors() {
    // Taken again at each start because the motion manager is shared, and another manager made
    // since attach may have become its delegate.
    motionManager->delegate = shared_from_this();
    motionManager->startOnBuilding(request->buildingID);
    if (request->useDeadReckoning()) motionManager->initDeadReckoning();
    motionDetector->start();
    if (request->useGps) gpsManager->startReportingGPSLocationForBuilding(buildingInfo->building);
    bleManager->startReportingBeaconMeasuresWithLocationRequest(
        *request, mergedBeaconFilters(buildingInfo->building.get(), *request));
}

// Each source adds its readings to the same message, and writing comes last so that it covers them
// all. Only the beacon readings are limited by since.
void OBNIndoorPositioningManager::completeDataInMessage(OBNMOrbenaMessage& message, OBNDate since) {
    message.set_timestamp(static_cast<std::uint64_t>(nowMilliseconds()));
    motionDetector->completeDataInMessage(&message);
    motionManager->completeDataInMessage(&message);
    bleManager->completeDataInMessage(&message, since);
    gpsManager->completeDataInMessage(&message);
    dispatcher->writeMessage(message);
}

std::shared_ptr<OBNLocation> OBNIndoorPositioningManager::completeLocation(const OBNLocation& location,
                                                                           const std::shared_ptr<OBNBuilding>& building,
                                                                           const std::string& provider) const {
    // A location without a bearing is treated as having a cartesian bearing of 0 radians.
    const OBNAngle cartesian(location.cartesianBearing ? location.cartesianBearing->radians() : 0.0f);
    // The converted angle is turned by 90 degrees, so 30 becomes 120. The sum is not wrapped here:
    // 300 is passed on as 390.
    const float bearingDegrees = coordinateConverter->toAngle(cartesian)->degrees() + 90.0f;
    // A default coordinate takes the place of a missing one, so the conversion below does not
    // dereference null.
    auto frame = location.position && location.position->cartesianCoordinate
                     ? location.position->cartesianCoordinate
                     : std::make_shared<OBNCartesianCoordinate>();
    auto position = std::make_shared<OBNPoint>(coordinateConverter->toLocationCoordinate(*frame),
                                               building && building->identifier ? *building->identifier : "",
                                               location.position ? location.position->floorIdentifier : "", frame);
    auto completed =
        std::make_shared<OBNLocation>(location.timestamp, position, bearingDegrees, cartesian.radians(),
                                      location.quality, location.bearingQuality, location.accuracy, provider);
    completed->deviceId = OBNServices::deviceID();
    return completed;
}

void OBNIndoorPositioningManager::didReceiveLocation(const std::string& server,
                                                     const std::shared_ptr<OBNLocation>& location, std::int64_t) {
    // Drops estimates that arrive after a stop or before the building is known; the code below
    // relies on these members being set.
    if (!isRunning || !location || !buildingInfo || !coordinateConverter) return;
    auto completed = completeLocation(*location, buildingInfo->building, server);
    // An engine estimate corrects the dead-reckoning pose, in the building's cartesian frame, and
    // becomes the base for later moves. Locations already labelled as dead reckoning are kept out,
    // so its own output does not feed back into it.
    if (request->useDeadReckoning() && completed->provider != kOBNDeadReckoningProvider) {
        const auto& frame = completed->position->cartesianCoordinate;
        motionManager->setServerPose(static_cast<float>(frame->x), static_cast<float>(frame->y),
                                     completed->cartesianBearing->radians());
        lastLocationToUpdateWithDeadReckoning = completed;
    }
    deliverOnRequestQueue(completed, true);
}

void OBNIndoorPositioningManager::didUpdateState(const std::string&, bool outOfBuilding) {
    // Without a base, dead-reckoned poses are ignored until the next engine estimate supplies one.
    if (outOfBuilding && request && request->useDeadReckoning()) lastLocationToUpdateWithDeadReckoning = nullptr;
    // Being inside reports only calculating; the started state follows with a delivered engine
    // location.
    reportState(outOfBuilding ? OBNLocationStateUserNotInBuilding : OBNLocationStateCalculating);
}

void OBNIndoorPositioningManager::updateState(std::int32_t state) { reportState(state); }

void OBNIndoorPositioningManager::updateFromDeadReckoningWithX(float x, float y, float yaw) {
    const auto base = lastLocationToUpdateWithDeadReckoning;
    if (!base || !coordinateConverter) return;
    const double now = nowMilliseconds();
    // With the last delivery at 1000 ms, a pose at 1099 is dropped and one at 1100 passes.
    if (now - lastTimestampLocationWasUpdatedWithDeadReckoning < kDeadReckoningMinimumMilliseconds) return;
    // Only accepted poses move this mark. Poses arriving every 40 ms are therefore delivered at 0,
    // 120 and 240, whereas updating it on dropped ones would block the whole stream.
    lastTimestampLocationWasUpdatedWithDeadReckoning = now;
    auto frame = OBNCartesianCoordinate::coordinateWithX(x, y);
    // Dead reckoning moves the user only within a floor: building and floor come from the base
    // estimate, as do the timestamp, qualities and accuracy below.
    auto position =
        std::make_shared<OBNPoint>(coordinateConverter->toLocationCoordinate(*frame),
                                   base->position->buildingIdentifier, base->position->floorIdentifier, frame);
    // Same 90 degree turn as in completeLocation, but angleFromYaw's result is scaled to degrees
    // first: 0.5236 becomes 30, then 120.
    const float bearingDegrees = static_cast<float>(coordinateConverter->angleFromYaw(yaw) * kDegreesPerRadian + 90.0);
    auto location = std::make_shared<OBNLocation>(base->timestamp, position, bearingDegrees, yaw, base->quality,
                                                  base->bearingQuality, base->accuracy, kOBNDeadReckoningProvider);
    // False leaves out the started state, which goes only with engine estimates.
    deliverOnRequestQueue(location, false);
}

void OBNIndoorPositioningManager::deliverOnRequestQueue(const std::shared_ptr<OBNLocation>& location, bool withState) {
    std::weak_ptr<OBNIndoorPositioningManager> weak = weak_from_this();
    request->operationQueue.async([weak, location, withState] {
        // The listener is looked up when the block runs, not when it is queued, so a stop in
        // between discards the location.
        auto self = weak.lock();
        if (!self || !self->locationListener) return;
        // The local copy keeps the listener alive if onLocationChanged stops positioning, which
        // clears the member; the state below still reaches the same listener.
        auto listener = self->locationListener;
        listener->onLocationChanged(location);
        if (withState) listener->onStatusChanged(OBNLocationStateStarted);
    });
}

void OBNIndoorPositioningManager::stopPositioning() {
    PALVEXA_ASSERT_ON_MAIN();
    // Cleared first, so that callbacks arriving during or after the teardown return early.
    isRunning = false;
    dispatcher->stop();
    if (bleManager && bleManager->isRunning()) bleManager->stopReportingBeaconMeasures();
    gpsManager->stopReportingGPSLocation();
    motionManager->stop();
    motionDetector->stop();
    // The request outlives the stop, which is why it can still tell here whether dead reckoning
    // was in use.
    if (request && request->useDeadReckoning()) motionManager->stopDeadReckoning();
    lastLocationToUpdateWithDeadReckoning = nullptr;
    // Zero lets the next run's first dead-reckoned pose pass the interval check at once.
    lastTimestampLocationWasUpdatedWithDeadReckoning = 0.0;
    locationListener = nullptr;
}

// States and errors are delivered directly on the calling thread, while locations wait on the
// request's queue. A state can therefore overtake a location queued before it.
void OBNIndoorPositioningManager::reportState(std::int32_t state) {
    if (locationListener) locationListener->onStatusChanged(state);
}

void OBNIndoorPositioningManager::reportError(const platform::Error& error) {
    if (locationListener) locationListener->onError(error);
}
