#pragma once
// Turns the platform's location permission into the location errors, for every part that starts
// a platform location manager.
#include <optional>

#include "platform/foundation/Error.h"
#include "platform/sensors/LocationManager.h"

class OBNLocationAuthHelper {
public:
    // The process-wide location permission.
    platform::AuthorizationStatus authorizationStatus() const;
};

class OBNCoreLocationAuthorizationHelper {
public:
    // Not determined (10), restricted (9) or denied (8); otherwise reduced accuracy (11); else none.
    // Without a manager the process-wide status is read and accuracy is not checked.
    std::optional<platform::Error> verifyLocationManagerAuthorization(const platform::LocationManager* manager) const;
    // The error for statuses 0 to 2, none for the others.
    std::optional<platform::Error> createAuthorizationError(platform::AuthorizationStatus status,
                                                            const platform::LocationManager* manager) const;
    // The reduced-accuracy error for reduced accuracy, none otherwise.
    std::optional<platform::Error> createAccuracyError(platform::AccuracyAuthorization accuracy) const;

    OBNLocationAuthHelper authHelper;
};
