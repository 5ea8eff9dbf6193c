#pragma once
// The data access's error services: the repository's errors, the priority order of prefetch
// errors, and the option that asks for complete information.
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Error.h"
#include "platform/foundation/Value.h"

inline constexpr const char* kOBNCommunicationErrorDomain = "OBNCommunicationDomain";
inline constexpr const char* kOBNCommunicationManagerErrorDomain = "OBNCommunicationManagerDomain";
inline constexpr const char* kOBNHTTPErrorDomain = "Communication Error";

class OBNCommunicationErrorFactory {
public:
    static platform::Error createUncompressingZipModelErrorForBuildingIdentifier(const std::string& buildingIdentifier);
    static platform::Error createNonCalibratedBuildingErrorForBuildingIdentifier(const std::string& buildingIdentifier);
    static platform::Error createBuildingApsMappingError();
    // A refused request: domain "OBNCommunicationDomain", code 2, the message under "info".
    static platform::Error createValidationError(const std::string& message);
};

class OBNErrorHelper {
public:
    static int priorityForError(const platform::Error& error);
    // The error of highest priority; of equal priorities, the last in the list.
    static std::optional<platform::Error> orderByPriorityPrefetchErrors(const std::vector<platform::Error>& errors);
};

class OBNCommunicationUtils {
public:
    static platform::Value::Dictionary createOptionsToGetCompleteInformationObjectFromOptions(
        const std::optional<platform::Value::Dictionary>& options);
};
