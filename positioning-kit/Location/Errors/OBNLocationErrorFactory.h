#pragma once
// Builds every error the positioning facade and its managers report to the location delegate.
// "kindof" decides what the facade does: "critical" errors stop positioning, "warning" errors
// are only reported.
#include <cstdint>

#include "Location/Errors/OBNLocationErrorCodes.h"
#include "platform/foundation/Error.h"

class OBNLocationErrorFactory {
public:
    static platform::Error networkError();
    static platform::Error networkErrorWhileGlobalLocation();
    static platform::Error locationUnauthorizedError();
    static platform::Error badRequestError();
    static platform::Error systemAlreadyStartedError();
    static platform::Error systemStoppedError();
    static platform::Error bluetoothOffError();
    static platform::Error bluetoothUnauthorizedError();
    static platform::Error locationDisabledError();
    static platform::Error locationRestrictedError();
    static platform::Error locationAuthStatusNotDetermined();
    static platform::Error locationAccuracyAthorizationReducedError();
    static platform::Error buildingModelNotAvaliableError();
    static platform::Error buildingIsNotCalibrated();
    static platform::Error unableToUpdateSystemError();
    static platform::Error incompatibleOutdoorParameters();
    static platform::Error userNotInBuildingError();

    // 0 not determined, 1 restricted, 2 denied; any other status reads as denied.
    static platform::Error createErrorForCLAuthorizationStatus(std::int32_t status);
    static platform::Error createErrorForCLAccuracyAuthorizationnStatus(std::int32_t accuracyAuthorization);
};
