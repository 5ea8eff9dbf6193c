/*
 * Builds the location errors, each with a domain, a code and, for most, a user-info dictionary
 * that explains the problem and how serious it is. Two local helpers fill that dictionary, so the
 * named operations differ mainly in code and wording. Two further operations turn raw platform
 * status numbers into these errors by choosing among the named ones. Nothing is stored between
 * calls.
 */
#include "Location/Errors/OBNLocationErrorFactory.h"

namespace {

// Fills all four user-info keys. The domain and the kind are parameters because some errors lie
// outside the main domain or are only warnings.
platform::Error described(const char* domain, std::int64_t code, const char* problem, const char* kindOf,
                          const char* reason, const char* suggestions) {
    return platform::Error(domain, code,
                           {{OBNIndoorLocationErrorProblemKey, problem},
                            {OBNIndoorLocationErrorKindOfKey, kindOf},
                            {OBNIndoorLocationErrorReasonKey, reason},
                            {OBNIndoorLocationErrorSuggestionsKey, suggestions}});
}

// Fixes the domain and the kind for the common case. For example, bluetoothOffError passes code 6
// and three texts, and gets an error in kOBNLocationErrorDomain whose "kindof" is "critical".
platform::Error critical(std::int64_t code, const char* problem, const char* reason, const char* suggestions) {
    return described(kOBNLocationErrorDomain, code, problem, "critical", reason, suggestions);
}

// Shared by the disabled (8) and restricted (9) errors, so the reason text alone doesn't tell them
// apart.
constexpr const char* kLocationOffReason =
    "The system is not able to report the location of the user if the location service is off.";
// Shared by codes 12 and 13, which differ in their problem and suggestion texts.
constexpr const char* kModelReason = "Some error ocurred while obtaining the model.";

}  // namespace

// Only a domain and a code are given, without a "kindof" entry, so code that reads the kind must
// cope with its absence.
platform::Error OBNLocationErrorFactory::networkError() {
    return {kOBNLocationErrorDomain, OBNLocationErrorCode::network};
}

// Uses the same code 0 as networkError. Only the user info separates the two: this one is marked
// critical and carries texts, so comparing codes isn't enough.
platform::Error OBNLocationErrorFactory::networkErrorWhileGlobalLocation() {
    return critical(OBNLocationErrorCode::network, "Network error while using global location.",
                    "There was a network error while trying to download critical info.",
                    "Try to restart positioning when you have network connection");
}

// Critical, so a run that could not fetch its building stops instead of waiting in state 1.
platform::Error OBNLocationErrorFactory::locationUnauthorizedError() {
    // Built directly, because critical() would also require the three texts; here the kind is the
    // only entry.
    return {kOBNLocationErrorDomain,
            OBNLocationErrorCode::locationUnauthorized,
            {{OBNIndoorLocationErrorKindOfKey, "critical"}}};
}

platform::Error OBNLocationErrorFactory::badRequestError() {
    return {kOBNLocationErrorDomain, OBNLocationErrorCode::badRequest};
}

// The reason speaks of two buildings, but the error takes no argument and reads the same whichever
// building was requested.
platform::Error OBNLocationErrorFactory::systemAlreadyStartedError() {
    return critical(OBNLocationErrorCode::systemAlreadyStarted,
                    "You are trying to start the system while it has already started.",
                    "The system is not able to report the location of the user for two buildings at the same time.",
                    "Try to stop the system before starting it again.");
}

// Like networkError, this carries no kind, so a stop isn't marked as critical.
platform::Error OBNLocationErrorFactory::systemStoppedError() {
    return {kOBNLocationErrorDomain, OBNLocationErrorCode::systemStopped};
}

platform::Error OBNLocationErrorFactory::bluetoothOffError() {
    return critical(OBNLocationErrorCode::bluetoothOff, "Bluetooth is turned off.",
                    "The system is not able to position if bluetooth is turned off.",
                    "Please switch Bluetooth on and start the positioning again.");
}

platform::Error OBNLocationErrorFactory::bluetoothUnauthorizedError() {
    return critical(OBNLocationErrorCode::bluetoothUnauthorized, "Bluetooth permissions are denied.",
                    "The system is not able to position without permission to use bluetooth services.",
                    "Please grant Bluetooth acess and start the positioning again.");
}

// Also the fallback of createErrorForCLAuthorizationStatus, so a denied permission arrives with
// this wording about location being disabled.
platform::Error OBNLocationErrorFactory::locationDisabledError() {
    return critical(OBNLocationErrorCode::locationDisabled,
                    "You are trying to start the system with the location disabled.", kLocationOffReason,
                    "Enable the location service and try again");
}

platform::Error OBNLocationErrorFactory::locationRestrictedError() {
    return critical(OBNLocationErrorCode::locationRestricted, "Location access has been restricted.",
                    kLocationOffReason, "Allow this application access to location and try again");
}

// Code 10 means the user hasn't decided yet, unlike codes 8 and 9, so hosts can tell the cases
// apart by code.
platform::Error OBNLocationErrorFactory::locationAuthStatusNotDetermined() {
    return critical(OBNLocationErrorCode::locationAuthStatusNotDetermined,
                    "Location authorization status is not determined.",
                    "The system is not able to position without permission to use location services.",
                    "Grant location permissions to the app to start positioning.");
}

platform::Error OBNLocationErrorFactory::locationAccuracyAthorizationReducedError() {
    return critical(OBNLocationErrorCode::locationAccuracyAuthorizationReduced,
                    "You are trying to start the system with reduced accuracy authorization.",
                    "The system is not able to report accurate position without full accuracy authorization.",
                    "Give full accuracy permision and try again");
}

platform::Error OBNLocationErrorFactory::buildingModelNotAvaliableError() {
    return critical(OBNLocationErrorCode::buildingModelNotAvailable, "There is no suitable model to start positioning",
                    kModelReason, "Please try to start positioning again.");
}

// Separate from code 12 because the remedy differs: calibrations have to be added, whereas code 12
// suggests simply starting again.
platform::Error OBNLocationErrorFactory::buildingIsNotCalibrated() {
    return critical(OBNLocationErrorCode::buildingIsNotCalibrated,
                    "There is no model or calibrations associated with this building.", kModelReason,
                    "Please try adding some calibrations to the building before positioning.");
}

// Passes an explicitly empty dictionary, so neither a kind nor any text can be read from it.
platform::Error OBNLocationErrorFactory::unableToUpdateSystemError() {
    return {kOBNLocationErrorDomain, OBNLocationErrorCode::unableToUpdateSystem, platform::Value::Dictionary{}};
}

// Calls described() directly because critical() would put code 4001 in the main domain. Hosts need
// to compare the domain as well as the code.
platform::Error OBNLocationErrorFactory::incompatibleOutdoorParameters() {
    return described(OBNIndoorLocationErrorDomain, OBNIndoorLocationErrorCode::incompatibleOutdoorParameters,
                     "Incompatible parameters", "critical",
                     "The system cannot use gps locations to detect the building when enableOutdoorPositions is set "
                     "to false.",
                     "Set enableOutdoorPositions to true or use a different buildingDetector option (kOBNBLE) to "
                     "generate a valid configuration.");
}

// The only error here marked "warning", so a host that acts on the kind can treat a user outside
// the building differently from a critical failure.
platform::Error OBNLocationErrorFactory::userNotInBuildingError() {
    return described(OBNIndoorLocationErrorDomain, OBNIndoorLocationErrorCode::userNotInBuilding, "Location.",
                     "warning", "The system is not able to find the user in the building.",
                     "Try it later or consider moving closer to the building.");
}

// Status 0 gives code 10, 1 gives code 9, and every other number gives code 8. An authorized
// status would therefore also become an error, so callers must filter first, as
// createAuthorizationError does by passing on only the three refusing statuses.
platform::Error OBNLocationErrorFactory::createErrorForCLAuthorizationStatus(std::int32_t status) {
    switch (status) {
        case 0:
            return locationAuthStatusNotDetermined();
        case 1:
            return locationRestrictedError();
        default:
            return locationDisabledError();
    }
}

// The argument is ignored and the result has code 11 for any value, so the caller must first
// establish that accuracy is reduced, as createAccuracyError does.
platform::Error OBNLocationErrorFactory::createErrorForCLAccuracyAuthorizationnStatus(std::int32_t) {
    return locationAccuracyAthorizationReducedError();
}
