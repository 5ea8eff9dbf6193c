/*
 * Keeps the permission, the last fix and the monitored beacon regions behind one mutex, and passes
 * what is fed in on to the location managers that still exist. State is changed under the lock,
 * the lock is released, and then a snapshot from managers() is walked on the caller's thread. That
 * order matters: managers() takes the same non-recursive mutex, and managers read the permission
 * back while handling a fix.
 */
#include "platform/sensors/LocationHardware.h"

#include "platform/sensors/LiveListeners.h"
#include "platform/sensors/LocationManager.h"

namespace platform {

LocationHardware& LocationHardware::shared() {
    // Never deleted, so managers used during static destruction at exit still find it.
    static auto* hardware = new LocationHardware();
    return *hardware;
}

void LocationHardware::attach(const std::shared_ptr<LocationManager>& manager) {
    std::lock_guard lock(mutex_);
    managers_.push_back(manager);
}

std::vector<std::shared_ptr<LocationManager>> LocationHardware::managers() {
    std::lock_guard lock(mutex_);
    // The snapshot holds strong references, so a manager released elsewhere stays alive until the
    // caller's loop is done with it.
    return detail::liveListeners(managers_);
}

void LocationHardware::setAuthorization(AuthorizationStatus status, AccuracyAuthorization accuracy) {
    {
        std::lock_guard lock(mutex_);
        // Setting the same pair again tells nobody; a change of accuracy alone does count as a
        // change.
        if (status_ == status && accuracy_ == accuracy) return;
        status_ = status;
        accuracy_ = accuracy;
    }
    for (const auto& manager : managers()) manager->authorizationChanged();
}

void LocationHardware::setAnswerToAuthorizationRequest(std::optional<AuthorizationStatus> answer) {
    std::lock_guard lock(mutex_);
    answer_ = answer;
}

void LocationHardware::askForAuthorization() {
    std::optional<AuthorizationStatus> answer;
    {
        std::lock_guard lock(mutex_);
        // The system asks only once; later requests change nothing.
        if (status_ != AuthorizationStatus::notDetermined) return;
        answer = answer_;
    }
    // Runs after the lock is released, since both calls take it themselves. With an answer of
    // authorizedWhenInUse the status changes and managers are told; a second request then stops at
    // the check above.
    if (answer) setAuthorization(*answer, accuracyAuthorization());
}

void LocationHardware::setMonitoredRegions(std::vector<BeaconRegion> regions) {
    std::lock_guard lock(mutex_);
    monitored_ = std::move(regions);
}

void LocationHardware::stopMonitoring(const BeaconRegion& region) {
    std::lock_guard lock(mutex_);
    std::erase(monitored_, region);
}

void LocationHardware::updateLocations(std::vector<Location> fixes) {
    if (fixes.empty()) return;
    {
        std::lock_guard lock(mutex_);
        // back() needs the early return for an empty batch, and so do the managers.
        lastLocation_ = fixes.back();
    }
    for (const auto& manager : managers()) manager->receiveLocations(fixes);
}

void LocationHardware::updateHeading(const Heading& heading) {
    for (const auto& manager : managers()) manager->receiveHeading(heading);
}

void LocationHardware::rangeBeacons(const std::vector<Beacon>& heard) {
    for (const auto& manager : managers()) manager->receiveBeacons(heard);
}

void LocationHardware::failLocation(const Error& error) {
    for (const auto& manager : managers()) manager->receiveError(error);
}

AuthorizationStatus LocationHardware::authorizationStatus() const {
    std::lock_guard lock(mutex_);
    return status_;
}

AccuracyAuthorization LocationHardware::accuracyAuthorization() const {
    std::lock_guard lock(mutex_);
    return accuracy_;
}

std::optional<Location> LocationHardware::lastLocation() const {
    std::lock_guard lock(mutex_);
    return lastLocation_;
}

std::vector<BeaconRegion> LocationHardware::monitoredRegions() const {
    std::lock_guard lock(mutex_);
    return monitored_;
}

void LocationHardware::reset() {
    // Managers stay attached and are not told of the reset.
    std::lock_guard lock(mutex_);
    status_ = AuthorizationStatus::notDetermined;
    accuracy_ = AccuracyAuthorization::fullAccuracy;
    answer_.reset();
    lastLocation_.reset();
    monitored_.clear();
}

}  // namespace platform
