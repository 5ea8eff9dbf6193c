/*
 * Runs a location session through three states: stopped, calculating once a valid request is
 * accepted, and started when the dispatcher reports success or a location arrives. A request
 * fetches the building info, hands it to the dispatcher and, on success there, starts the motion
 * and activity managers. Errors go to the delegate on the request's queue. Asynchronous callbacks
 * hold the manager weakly, so answers that arrive after its destruction are ignored.
 */
#include "Location/OBNFakeLocationManager.h"

#include <algorithm>

#include "APIModels/OBNInternalBuilding.h"
#include "Location/Errors/OBNLocationErrorFactory.h"
#include "Location/Utils/OBNCustomFieldsReader.h"
#include "platform/foundation/MainQueueCheck.h"
#include "platform/foundation/UserDefaults.h"

namespace {

constexpr std::int64_t kUnauthorizedFetchCode = 1001;

OBNOptions runOptionsFor(const OBNLocationRequest& request) {
    OBNOptions options = OBNServerDispatcher::runOptionsWithRequest(request);
    // The stored setting can only switch fake locations on; when it is false, the options made
    // from the request stay as they are.
    if (platform::UserDefaults::standard().boolValue(kOBNUseFakeLocationsKey)) options[kOBNUseFakeLocationsKey] = true;
    return options;
}

}  // namespace

std::shared_ptr<OBNFakeLocationManager> OBNFakeLocationManager::sharedInstance() {
    static const std::shared_ptr<OBNFakeLocationManager> shared = make();
    return shared;
}

// The manager has to be owned by a shared_ptr, because the fetch callbacks and error reports reach
// it through weak_from_this().
std::shared_ptr<OBNFakeLocationManager> OBNFakeLocationManager::make(
    std::shared_ptr<OBNCommunicationManager> repository) {
    return std::shared_ptr<OBNFakeLocationManager>(new OBNFakeLocationManager(std::move(repository)));
}

void OBNFakeLocationManager::requestLocationUpdates(const std::shared_ptr<OBNLocationRequest>& given) {
    PALVEXA_ASSERT_ON_MAIN();
    // Stored before validation because reportError() takes its queue from here; with a null
    // request it falls back to the main queue.
    request = given;
    if (!given || !given->isValid()) {
        reportError(OBNLocationErrorFactory::badRequestError());
        return;
    }
    if (state != OBNLocationStateStopped) {
        reportError(OBNLocationErrorFactory::systemAlreadyStartedError());
        return;
    }
    // Set before the fetch begins, so a second request made while the answer is still pending gets
    // the already-started error.
    state = OBNLocationStateCalculating;
    startServerWithRequest(given, true);
}

// Tries at most twice: first with the force flag set and, if that fails, once more without it. The
// retry passes false, which ends the recursion, and only the second failure is reported and stops
// the session.
void OBNFakeLocationManager::startServerWithRequest(const std::shared_ptr<OBNLocationRequest>& given, bool isInitial) {
    const OBNOptions runOptions = runOptionsFor(*given);
    std::weak_ptr<OBNFakeLocationManager> weak = weak_from_this();
    communicationManager->fetchBuildingInfo(
        given->buildingID, {{OBNForceRequestKey, isInitial}, {OBNCompleteInformationKey, true}},
        [weak, runOptions](const WKRMapping& answer) {
            auto self = weak.lock();
            if (!self) return;
            const auto* info = OBNMappingValue<std::shared_ptr<OBNInternalBuildingInfo>>(answer);
            self->didFetchBuildingInfo(info ? *info : nullptr, runOptions);
        },
        [weak, given, isInitial](const platform::Error& error) {
            auto self = weak.lock();
            if (!self) return;
            if (isInitial) {
                self->startServerWithRequest(given, false);
                return;
            }
            self->reportError(error.code == kUnauthorizedFetchCode
                                  ? OBNLocationErrorFactory::locationUnauthorizedError()
                                  : OBNLocationErrorFactory::networkError());
            self->stop();
        });
}

void OBNFakeLocationManager::didFetchBuildingInfo(const std::shared_ptr<OBNInternalBuildingInfo>& info,
                                                  const OBNOptions& runOptions) {
    if (!info) return;
    std::weak_ptr<OBNFakeLocationManager> weak = weak_from_this();
    if (dispatcher) {
        dispatcher->startReportingLocationWithBuildingInfo(
            info, nullptr, runOptions,
            [weak] {
                auto self = weak.lock();
                if (!self) return;
                // The package manager learns the building before start() turns the sensors on.
                if (self->packageManager && self->request)
                    self->packageManager->buildingIdentifier = self->request->buildingID;
                self->start();
            },
            [weak] {
                auto self = weak.lock();
                if (!self) return;
                self->reportError(OBNLocationErrorFactory::buildingModelNotAvaliableError());
                self->stop();
            });
    }
    actualBuilding = OBNInternalBuilding::indoorBuildingFromInternalBuildingInfo(*info);
    locationBuilding = info;
    if (info->building) {
        coordinateConverter = std::make_shared<OBNCoordinateConverter>(
            info->building->dimensions(), info->building->center(), info->building->rotation);
    }
}

void OBNFakeLocationManager::start() {
    if (obnMotionManager) obnMotionManager->start();
    if (obnActivityManager) obnActivityManager->start();
    state = OBNLocationStateStarted;
}

// Also cleans up after a failed fetch or dispatcher start, when the sensors may never have been
// started; each collaborator is optional and checked for null.
void OBNFakeLocationManager::stop() {
    if (obnMotionManager) obnMotionManager->stop();
    if (obnActivityManager) obnActivityManager->stop();
    if (dispatcher) dispatcher->stop();
    state = OBNLocationStateStopped;
}

void OBNFakeLocationManager::removeUpdates() {
    PALVEXA_ASSERT_ON_MAIN();
    // Stopping a session that is calculating or started reports nothing; a call when already
    // stopped gives the system-stopped error.
    if (state != OBNLocationStateStopped) {
        stop();
        return;
    }
    reportError(OBNLocationErrorFactory::systemStoppedError());
}

void OBNFakeLocationManager::updateWithLocation(const std::shared_ptr<OBNLocation>& location) {
    // A location that arrives after stop() is dropped; otherwise it would set the state back to
    // started. During calculation the first location itself completes the start.
    if (state != OBNLocationStateCalculating && state != OBNLocationStateStarted) return;
    state = OBNLocationStateStarted;
    if (auto receiver = delegate.lock()) receiver->locationManagerDidUpdateLocation(*this, location);
}

std::vector<OBNBeaconFilter> OBNFakeLocationManager::customBeaconFiltersFromBuilding(const OBNBuilding& building) {
    return OBNCustomFieldsReader::readCFBeaconFiltersWithBuilding(building);
}

std::vector<OBNBeaconFilter> OBNFakeLocationManager::uniqueBeaconFiltersBetweenRequestFilters(
    const std::vector<OBNBeaconFilter>& requestFilters, std::vector<OBNBeaconFilter> buildingFilters) {
    // Building filters come first and keep their order. The search covers filters already
    // appended, so building {A, B} with request {B, C, C} gives {A, B, C}.
    for (const auto& filter : requestFilters) {
        if (std::find(buildingFilters.begin(), buildingFilters.end(), filter) == buildingFilters.end()) {
            buildingFilters.push_back(filter);
        }
    }
    return buildingFilters;
}

void OBNFakeLocationManager::reportError(const platform::Error& error) {
    std::weak_ptr<OBNFakeLocationDelegate> receiver = delegate;
    std::weak_ptr<OBNFakeLocationManager> weak = weak_from_this();
    // Chosen now and not inside the block, so a request that replaces this one later does not
    // change where the error is delivered.
    const platform::DispatchQueue queue = request ? request->operationQueue : platform::DispatchQueue::main();
    // The error is dropped if the delegate or the manager is gone when the block runs; locking
    // both keeps them alive during the call.
    queue.async([receiver, weak, error] {
        auto target = receiver.lock();
        auto self = weak.lock();
        if (target && self) target->locationManagerDidFailWithError(*self, error);
    });
}
