/*
 * Checks in two steps whether location may be used: first the permission status, then, if a
 * manager was given, its accuracy level. Each step returns an error built by the error factory, or
 * nothing when the check passes.
 */
#include "Location/Errors/OBNCoreLocationAuthorizationHelper.h"

#include "Location/Errors/OBNLocationErrorFactory.h"
#include "platform/sensors/LocationHardware.h"

platform::AuthorizationStatus OBNLocationAuthHelper::authorizationStatus() const {
    return platform::LocationHardware::shared().authorizationStatus();
}

std::optional<platform::Error> OBNCoreLocationAuthorizationHelper::verifyLocationManagerAuthorization(
    const platform::LocationManager* manager) const {
    platform::AuthorizationStatus status = manager ? manager->authorizationStatus() : authHelper.authorizationStatus();
    // Permission goes first, so a denied app with reduced accuracy gets code 8, not 11.
    if (auto error = createAuthorizationError(status, manager)) return error;
    if (manager) return createAccuracyError(manager->accuracyAuthorization());
    return std::nullopt;
}

std::optional<platform::Error> OBNCoreLocationAuthorizationHelper::createAuthorizationError(
    platform::AuthorizationStatus status, const platform::LocationManager*) const {
    switch (status) {
        case platform::AuthorizationStatus::notDetermined:
        case platform::AuthorizationStatus::restricted:
        case platform::AuthorizationStatus::denied:
            // The factory switches on the raw number, so the enum values must keep matching its
            // cases: 0 gives code 10, 1 gives 9 and 2 gives 8.
            return OBNLocationErrorFactory::createErrorForCLAuthorizationStatus(static_cast<std::int32_t>(status));
        default:
            return std::nullopt;
    }
}

std::optional<platform::Error> OBNCoreLocationAuthorizationHelper::createAccuracyError(
    platform::AccuracyAuthorization accuracy) const {
    if (accuracy != platform::AccuracyAuthorization::reducedAccuracy) return std::nullopt;
    return OBNLocationErrorFactory::createErrorForCLAccuracyAuthorizationnStatus(static_cast<std::int32_t>(accuracy));
}
