#pragma once
// The domains, codes and user-info keys of the errors the location manager reports to its delegate,
// so hosts compare codes by name.
#include <cstdint>

inline constexpr const char* kOBNLocationErrorDomain = "OBNLocationDomain";
inline constexpr const char* OBNIndoorLocationErrorDomain = "OBNIndoorLocationErrorDomain";

inline constexpr const char* OBNIndoorLocationErrorProblemKey = "problem";
inline constexpr const char* OBNIndoorLocationErrorKindOfKey = "kindof";
inline constexpr const char* OBNIndoorLocationErrorReasonKey = "reason";
inline constexpr const char* OBNIndoorLocationErrorSuggestionsKey = "suggestions";

// Codes in kOBNLocationErrorDomain, named after the factory operation that makes each. Code 3 is unused.
namespace OBNLocationErrorCode {
inline constexpr std::int64_t network = 0;  // also networkErrorWhileGlobalLocation
inline constexpr std::int64_t locationUnauthorized = 1;
inline constexpr std::int64_t badRequest = 2;
inline constexpr std::int64_t systemAlreadyStarted = 4;
inline constexpr std::int64_t systemStopped = 5;
inline constexpr std::int64_t bluetoothOff = 6;
inline constexpr std::int64_t bluetoothUnauthorized = 7;
inline constexpr std::int64_t locationDisabled = 8;
inline constexpr std::int64_t locationRestricted = 9;
inline constexpr std::int64_t locationAuthStatusNotDetermined = 10;
inline constexpr std::int64_t locationAccuracyAuthorizationReduced = 11;
inline constexpr std::int64_t buildingModelNotAvailable = 12;
inline constexpr std::int64_t buildingIsNotCalibrated = 13;
inline constexpr std::int64_t unableToUpdateSystem = 14;
}  // namespace OBNLocationErrorCode

// Codes in OBNIndoorLocationErrorDomain.
namespace OBNIndoorLocationErrorCode {
inline constexpr std::int64_t incompatibleOutdoorParameters = 4001;
inline constexpr std::int64_t userNotInBuilding = 5001;
}  // namespace OBNIndoorLocationErrorCode
