/*
 * Delivers location fixes either continuously or one at a time from a repeating timer. The compute
 * interval chosen at start decides the mode, and the state together with that interval guards the
 * timer requests and the background switching. In timer mode, leaving the foreground replaces the
 * timer with continuous updates if background updates are allowed, and becoming active restores
 * it. Fixes go straight from the platform manager to its delegate, not through this class.
 */
#include "Location/Internal/Sensors/OBNConfigurableFrecuencyGpsManager.h"

#include "platform/foundation/DeviceState.h"
#include "platform/foundation/NotificationCenter.h"

bool OBNConfigurableFrecuencyGpsManager::backgroundLocationModeDeclared = true;

std::shared_ptr<OBNConfigurableFrecuencyGpsManager> OBNConfigurableFrecuencyGpsManager::make() {
    return std::make_shared<OBNConfigurableFrecuencyGpsManager>();
}

OBNConfigurableFrecuencyGpsManager::OBNConfigurableFrecuencyGpsManager()
    : gpsManager(platform::LocationManager::make()) {}

OBNConfigurableFrecuencyGpsManager::~OBNConfigurableFrecuencyGpsManager() {
    // The notification handlers capture a raw this, so they must be removed before the object's
    // memory goes.
    unRegisterToAppActiveUnactiveNotifications();
    if (gpsRequestTimer) gpsRequestTimer->invalidate();
}

bool OBNConfigurableFrecuencyGpsManager::configureToWorkInBackgroundWithAccuracy(std::int64_t accuracyCode) {
    // The accuracy is stored even when background updates turn out not to be available.
    backgroundAccuracy = transformToCoreLocationAccuracy(accuracyCode);
    return allowBackgroundLocationUpdates();
}

double OBNConfigurableFrecuencyGpsManager::transformToCoreLocationAccuracy(std::int64_t accuracyCode) {
    switch (accuracyCode) {
        case 0:
            return platform::kLocationAccuracyBestForNavigation;
        case 2:
            return platform::kLocationAccuracyHundredMeters;
        case 3:
            return platform::kLocationAccuracyThreeKilometers;
        default:
            return platform::kLocationAccuracyBest;
    }
}

bool OBNConfigurableFrecuencyGpsManager::allowBackgroundLocationUpdates() {
    // Without the declared mode the platform flag stays untouched, and Core Location treats
    // setting it in an undeclared app as a programming error.
    if (!backgroundLocationModeDeclared) return false;
    gpsManager->setAllowsBackgroundLocationUpdates(true);
    return true;
}

void OBNConfigurableFrecuencyGpsManager::startUpdatingLocationWithComputeInterval(std::int64_t milliseconds) {
    state = Started;
    // Integer division drops the part below a second: 2500 ms gives a 2 s timer, while 999 ms
    // gives 0 and so continuous updates.
    computeInterval = milliseconds / 1000;
    gpsManager->setDesiredAccuracy(foregroundAccuracy);
    if (computeInterval != 0) {
        // State and interval are already set here because the timer's immediate first request
        // checks both and would otherwise be skipped.
        createTimerWithComputeInterval(computeInterval);
        registerToAppActiveUnactiveNotifications();
    } else {
        gpsManager->startUpdatingLocation();
    }
}

void OBNConfigurableFrecuencyGpsManager::stopUpdatingLocation() {
    // Stopping also drops the delegate, so a caller that starts again must set it anew to receive
    // fixes.
    gpsManager->setDelegate({});
    unRegisterToAppActiveUnactiveNotifications();
    // This test must run before the state becomes Stopped, or it would be false and the timer
    // would keep firing.
    if (isStartedInFrecuencyMode() && gpsRequestTimer) gpsRequestTimer->invalidate();
    gpsManager->stopUpdatingLocation();
    state = Stopped;
}

std::optional<platform::Error> OBNConfigurableFrecuencyGpsManager::verifyLocationManagerAuthorization() const {
    return coreLocationAuthHelper.verifyLocationManagerAuthorization(gpsManager.get());
}

// Continuous mode needs no switch, and without permission for background updates the timer mode is
// left as it is.
bool OBNConfigurableFrecuencyGpsManager::shouldChangeModeInAppActiveTransitions() const {
    return gpsManager->allowsBackgroundLocationUpdates() && isStartedInFrecuencyMode();
}

void OBNConfigurableFrecuencyGpsManager::createTimerWithComputeInterval(std::int64_t seconds) {
    // The first fix is requested at once, since the timer fires only after a full interval.
    requestOneGpsLocation();
    if (gpsRequestTimer) gpsRequestTimer->invalidate();
    // The weak pointer keeps the timer, which this object owns, from owning the object in return.
    std::weak_ptr<OBNConfigurableFrecuencyGpsManager> weak = weak_from_this();
    gpsRequestTimer = platform::Timer::scheduled(static_cast<double>(seconds), true, [weak](platform::Timer&) {
        if (auto self = weak.lock()) self->requestOneGpsLocation();
    });
    gpsRequestTimer->setTolerance(kTimerTolerance);
}

void OBNConfigurableFrecuencyGpsManager::requestOneGpsLocation() {
    if (isStartedInFrecuencyMode()) gpsManager->requestLocation();
}

void OBNConfigurableFrecuencyGpsManager::registerToAppActiveUnactiveNotifications() {
    auto& center = platform::NotificationCenter::defaultCenter();
    center.removeObserver(this);  // a second start must not observe twice
    center.addObserver(
        this, [this](const platform::Notification&) { appWillResignActive(); },
        platform::kApplicationWillResignActiveNotification);
    center.addObserver(
        this, [this](const platform::Notification&) { appWillBecomeActive(); },
        platform::kApplicationDidBecomeActiveNotification);
}

void OBNConfigurableFrecuencyGpsManager::unRegisterToAppActiveUnactiveNotifications() {
    platform::NotificationCenter::defaultCenter().removeObserver(this);
}

void OBNConfigurableFrecuencyGpsManager::appWillResignActive() {
    if (!shouldChangeModeInAppActiveTransitions()) return;
    // The timer stops before continuous updates begin, so single requests don't mix with the
    // stream.
    if (gpsRequestTimer) gpsRequestTimer->invalidate();
    gpsManager->setDesiredAccuracy(backgroundAccuracy);
    gpsManager->startUpdatingLocation();
}

void OBNConfigurableFrecuencyGpsManager::appWillBecomeActive() {
    if (!shouldChangeModeInAppActiveTransitions()) return;
    // The continuous stream ends first, and the foreground accuracy is restored before the new
    // timer's immediate request uses it.
    gpsManager->stopUpdatingLocation();
    gpsManager->setDesiredAccuracy(foregroundAccuracy);
    createTimerWithComputeInterval(computeInterval);
}
