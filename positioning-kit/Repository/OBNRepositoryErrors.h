/*
 * Validates request arguments before any work starts and builds errors for the repository. The
 * checks hand back the first problem found, or nothing when the request may go on, so a caller
 * returns the result at once if it is set. They do not call the handlers themselves.
 */
#pragma once
// The repository's refusals (code 2) and its errors about unusable data (code 6), in the
// communication domain.
#include <optional>
#include <string>

#include "Communication/OBNCommunicationErrors.h"
#include "platform/foundation/Error.h"

inline constexpr const char* kOBNSuccessHandlerMissing = "Success handler must not be nil";
inline constexpr const char* kOBNFailureHandlerMissing = "Failure handler must not be nil";
inline constexpr const char* kOBNIdentifierNotANumber = "Building Identifier must contain an integer value";

class OBNRepositoryErrors {
public:
    // Templated so that handlers of different signatures fit; each needs only a test for being
    // empty, as std::function has.
    template <class Success, class Failure>
    static std::optional<platform::Error> checkHandlers(const Success& success, const Failure& failure) {
        if (!success) return OBNCommunicationErrorFactory::createValidationError(kOBNSuccessHandlerMissing);
        if (!failure) return OBNCommunicationErrorFactory::createValidationError(kOBNFailureHandlerMissing);
        return std::nullopt;
    }
    // The identifier reads as a number, then both handlers.
    template <class Success, class Failure>
    static std::optional<platform::Error> checkBuildingRequest(const std::string& buildingIdentifier,
                                                               const Success& success, const Failure& failure) {
        // With a bad identifier and no handlers, the identifier error is the one returned.
        if (!isNumber(buildingIdentifier)) {
            return OBNCommunicationErrorFactory::createValidationError(kOBNIdentifierNotANumber);
        }
        return checkHandlers(success, failure);
    }
    static bool isNumber(const std::string& text);
    // Code 6 with the text under "info".
    static platform::Error repositoryError(const std::string& text);
    static void logFailedRead(const std::optional<platform::Error>& error);
};
