/*
 * Builds the communication errors, picks the most important of several, and prepares the option
 * for complete information. The codes given to errors here also decide their rank in
 * priorityForError.
 */
#include "Communication/OBNCommunicationErrors.h"

#include <algorithm>

namespace {
// Code 6 has no case in priorityForError, so these errors get the lowest priority, 1.
platform::Error repositoryError(const std::string& info) {
    return platform::Error(kOBNCommunicationErrorDomain, 6, {{"info", info}});
}
}  // namespace

platform::Error OBNCommunicationErrorFactory::createUncompressingZipModelErrorForBuildingIdentifier(
    const std::string& buildingIdentifier) {
    return repositoryError("There was a problem uncompressing model zip for building idenfitifer-> " +
                           buildingIdentifier);
}

platform::Error OBNCommunicationErrorFactory::createNonCalibratedBuildingErrorForBuildingIdentifier(
    const std::string& buildingIdentifier) {
    return repositoryError("Building with idenfitifer-> " + buildingIdentifier + " is not calibrated");
}

platform::Error OBNCommunicationErrorFactory::createBuildingApsMappingError() {
    return repositoryError("Error downloading building-aps mapping");
}

platform::Error OBNCommunicationErrorFactory::createValidationError(const std::string& message) {
    return platform::Error(kOBNCommunicationErrorDomain, 2, {{"info", message}});
}

// A larger number wins, giving the order 5, 0, 2, 1, then the rest. Only the code is looked at,
// not the domain.
int OBNErrorHelper::priorityForError(const platform::Error& error) {
    switch (error.code) {
        case 0:
            return 9;
        case 1:
            return 7;
        case 2:
            return 8;
        case 5:
            return 10;
        default:
            return 1;
    }
}

std::optional<platform::Error> OBNErrorHelper::orderByPriorityPrefetchErrors(
    const std::vector<platform::Error>& errors) {
    if (errors.empty()) return std::nullopt;
    std::vector<platform::Error> sorted = errors;
    // The sort is ascending and stable, so back() is the last error among those of highest
    // priority. Codes 2, 6, 1 have priorities 8, 1, 7 and sort to 6, 1, 2, which returns code 2.
    std::stable_sort(sorted.begin(), sorted.end(), [](const platform::Error& a, const platform::Error& b) {
        return priorityForError(a) < priorityForError(b);
    });
    return sorted.back();
}

platform::Value::Dictionary OBNCommunicationUtils::createOptionsToGetCompleteInformationObjectFromOptions(
    const std::optional<platform::Value::Dictionary>& options) {
    // Works on a copy, so the caller's options stay unchanged; an existing "CompleteInformation"
    // entry is overwritten.
    platform::Value::Dictionary copy = options.value_or(platform::Value::Dictionary{});
    copy["CompleteInformation"] = true;
    return copy;
}
