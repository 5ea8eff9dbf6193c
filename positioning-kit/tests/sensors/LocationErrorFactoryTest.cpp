/*
 * Holds the location errors to a table of domains, codes and texts, and checks how authorization
 * states turn into such errors. The texts sit in an error's userInfo under the keys problem,
 * kindof, reason and suggestions, and a key may be absent. The checker at the end works one step
 * earlier: it reads permission and accuracy from a location manager and gives an error, or nothing
 * when positioning may go ahead.
 */
#include <gtest/gtest.h>

#include <functional>

#include "Location/Errors/OBNCoreLocationAuthorizationHelper.h"
#include "Location/Errors/OBNLocationErrorFactory.h"
#include "SensorTestSupport.h"

namespace {

// Gives the same placeholder for a missing key and for a value that is not a string. The count
// comes first because at() throws on a missing key.
std::string text(const platform::Error& error, const char* key) {
    const platform::Value* value = error.userInfo.count(key) ? &error.userInfo.at(key) : nullptr;
    return value && value->asString() ? *value->asString() : std::string("<none>");
}

constexpr const char* L = "OBNLocationDomain";
constexpr const char* I = "OBNIndoorLocationErrorDomain";
// Has to equal the fallback in text(), or the rows that expect no text would fail.
constexpr const char* kNone = "<none>";
constexpr const char* kLocationOff =
    "The system is not able to report the location of the user if the location service is off.";
constexpr const char* kModel = "Some error ocurred while obtaining the model.";

TEST(LocationErrorFactory, EveryErrorCarriesItsDomainCodeAndTexts) {
    // Rows are filled by position and five of the fields are plain strings, so swapping two of
    // them still compiles and only changes what is compared.
    struct Row {
        // A callable and not a finished error, so that the loop can build the error twice and
        // compare the two.
        std::function<platform::Error()> make;
        const char* domain;
        std::int64_t code;
        const char* problem;
        const char* kindOf;
        const char* reason;
        const char* suggestions;
    };
    using F = OBNLocationErrorFactory;
    // A code alone does not identify an error: both network errors have 0 and differ in their
    // texts. 4001 and 5001 belong to the indoor domain, and 5001 is the one row marked as a
    // warning.
    const Row rows[] = {
        {F::networkError, L, 0, kNone, kNone, kNone, kNone},
        {F::networkErrorWhileGlobalLocation, L, 0, "Network error while using global location.", "critical",
         "There was a network error while trying to download critical info.",
         "Try to restart positioning when you have network connection"},
        // Critical, so a run whose building could not be fetched stops instead of waiting.
        {F::locationUnauthorizedError, L, 1, kNone, "critical", kNone, kNone},
        {F::badRequestError, L, 2, kNone, kNone, kNone, kNone},
        {F::systemAlreadyStartedError, L, 4, "You are trying to start the system while it has already started.",
         "critical", "The system is not able to report the location of the user for two buildings at the same time.",
         "Try to stop the system before starting it again."},
        {F::systemStoppedError, L, 5, kNone, kNone, kNone, kNone},
        {F::bluetoothOffError, L, 6, "Bluetooth is turned off.", "critical",
         "The system is not able to position if bluetooth is turned off.",
         "Please switch Bluetooth on and start the positioning again."},
        {F::bluetoothUnauthorizedError, L, 7, "Bluetooth permissions are denied.", "critical",
         "The system is not able to position without permission to use bluetooth services.",
         "Please grant Bluetooth acess and start the positioning again."},
        {F::locationDisabledError, L, 8, "You are trying to start the system with the location disabled.", "critical",
         kLocationOff, "Enable the location service and try again"},
        {F::locationRestrictedError, L, 9, "Location access has been restricted.", "critical", kLocationOff,
         "Allow this application access to location and try again"},
        {F::locationAuthStatusNotDetermined, L, 10, "Location authorization status is not determined.", "critical",
         "The system is not able to position without permission to use location services.",
         "Grant location permissions to the app to start positioning."},
        {F::locationAccuracyAthorizationReducedError, L, 11,
         "You are trying to start the system with reduced accuracy authorization.", "critical",
         "The system is not able to report accurate position without full accuracy authorization.",
         "Give full accuracy permision and try again"},
        {F::buildingModelNotAvaliableError, L, 12, "There is no suitable model to start positioning", "critical",
         kModel, "Please try to start positioning again."},
        {F::buildingIsNotCalibrated, L, 13, "There is no model or calibrations associated with this building.",
         "critical", kModel, "Please try adding some calibrations to the building before positioning."},
        {F::unableToUpdateSystemError, L, 14, kNone, kNone, kNone, kNone},
        {F::incompatibleOutdoorParameters, I, 4001, "Incompatible parameters", "critical",
         "The system cannot use gps locations to detect the building when enableOutdoorPositions is set to false.",
         "Set enableOutdoorPositions to true or use a different buildingDetector option (kOBNBLE) to generate a "
         "valid configuration."},
        {F::userNotInBuildingError, I, 5001, "Location.", "warning",
         "The system is not able to find the user in the building.",
         "Try it later or consider moving closer to the building."},
    };
    for (const Row& row : rows) {
        const platform::Error error = row.make();
        // Adds the row's code to a failure message; code 0 can mean either of the first two rows.
        SCOPED_TRACE(row.code);
        EXPECT_EQ(error.domain, row.domain);
        EXPECT_EQ(error.code, row.code);
        EXPECT_EQ(text(error, "problem"), row.problem);
        EXPECT_EQ(text(error, "kindof"), row.kindOf);
        EXPECT_EQ(text(error, "reason"), row.reason);
        EXPECT_EQ(text(error, "suggestions"), row.suggestions);
        // Each call makes a new, equal error.
        EXPECT_EQ(row.make(), error);
    }
    // The placeholder from text() could also stand for a value that is not a string, so this makes
    // sure the plain network error carries no entries at all.
    EXPECT_TRUE(OBNLocationErrorFactory::networkError().userInfo.empty());
}

TEST(LocationErrorFactory, AuthorizationStatusesMapToTheirErrors) {
    struct Case {
        int status;
        int code;
    };
    // 0 gives 10 and 1 gives 9, while 2, 4 and -3 all give 8. Each status tried here yields an
    // error, so a caller has to rule out a granted status before asking.
    for (Case c : {Case{0, 10}, Case{1, 9}, Case{2, 8}, Case{4, 8}, Case{-3, 8}}) {
        EXPECT_EQ(OBNLocationErrorFactory::createErrorForCLAuthorizationStatus(c.status).code, c.code) << c.status;
    }
    EXPECT_EQ(OBNLocationErrorFactory::createErrorForCLAccuracyAuthorizationnStatus(0).code, 11);
}

class AuthorizationCheckerTest : public SensorTest {};

TEST_F(AuthorizationCheckerTest, PermissionComesBeforeAccuracy) {
    using Status = platform::AuthorizationStatus;
    using Accuracy = platform::AccuracyAuthorization;
    struct Case {
        Status status;
        Accuracy accuracy;
        std::optional<std::int64_t> code;
    };
    // Two rows have both problems at once: not determined with reduced accuracy gives 10, and
    // denied with reduced accuracy gives 8, not 11. The accuracy error appears only where
    // permission is granted.
    const Case cases[] = {
        {Status::authorizedAlways, Accuracy::fullAccuracy, std::nullopt},
        {Status::authorizedWhenInUse, Accuracy::reducedAccuracy, 11},
        {Status::notDetermined, Accuracy::reducedAccuracy, 10},
        {Status::restricted, Accuracy::fullAccuracy, 9},
        {Status::denied, Accuracy::reducedAccuracy, 8},
    };
    // One checker and one manager serve all the cases, so each verification has to read the state
    // set just before it and not one kept from an earlier call.
    OBNCoreLocationAuthorizationHelper checker;
    auto manager = platform::LocationManager::make();
    for (const Case& c : cases) {
        platform::LocationHardware::shared().setAuthorization(c.status, c.accuracy);
        auto error = checker.verifyLocationManagerAuthorization(manager.get());
        EXPECT_EQ(error ? std::optional(error->code) : std::nullopt, c.code) << static_cast<int>(c.status);
    }
}

}  // namespace
