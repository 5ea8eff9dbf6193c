#include <gtest/gtest.h>

#include "Location/Errors/OBNLocationErrorFactory.h"

namespace {

std::string text(const platform::Error& error, const char* key) {
    const platform::Value* value = error.userInfo.count(key) ? &error.userInfo.at(key) : nullptr;
    return value && value->asString() ? *value->asString() : std::string("<none>");
}

TEST(LocationErrorFactory, BluetoothErrorsCarryTheirCodesAndTexts) {
    platform::Error off = OBNLocationErrorFactory::bluetoothOffError();
    EXPECT_EQ(off.domain, "OBNLocationDomain");
    EXPECT_EQ(off.code, 6);
    EXPECT_EQ(text(off, "problem"), "Bluetooth is turned off.");
    EXPECT_EQ(text(off, "kindof"), "critical");
    EXPECT_EQ(text(off, "reason"), "The system is not able to position if bluetooth is turned off.");
    EXPECT_EQ(text(off, "suggestions"), "Please switch Bluetooth on and start the positioning again.");

    platform::Error denied = OBNLocationErrorFactory::bluetoothUnauthorizedError();
    EXPECT_EQ(denied.code, 7);
    EXPECT_EQ(text(denied, "problem"), "Bluetooth permissions are denied.");
    EXPECT_EQ(text(denied, "suggestions"), "Please grant Bluetooth acess and start the positioning again.");
}

TEST(LocationErrorFactory, CodeZeroExistsWithAndWithoutUserInfo) {
    EXPECT_TRUE(OBNLocationErrorFactory::networkError().userInfo.empty());
    platform::Error global = OBNLocationErrorFactory::networkErrorWhileGlobalLocation();
    EXPECT_EQ(global.code, 0);
    EXPECT_EQ(text(global, "kindof"), "critical");
    EXPECT_EQ(OBNLocationErrorFactory::unableToUpdateSystemError().code, 14);
    EXPECT_EQ(text(OBNLocationErrorFactory::userNotInBuildingError(), "kindof"), "warning");
    EXPECT_EQ(OBNLocationErrorFactory::incompatibleOutdoorParameters().domain, "OBNIndoorLocationErrorDomain");
}

TEST(LocationErrorFactory, AuthorizationStatusesMapToTheirErrors) {
    struct Case {
        int status;
        int code;
    };
    for (Case c : {Case{0, 10}, Case{1, 9}, Case{2, 8}, Case{4, 8}, Case{-3, 8}}) {
        EXPECT_EQ(OBNLocationErrorFactory::createErrorForCLAuthorizationStatus(c.status).code, c.code) << c.status;
    }
    EXPECT_EQ(text(OBNLocationErrorFactory::locationDisabledError(), "reason"),
              text(OBNLocationErrorFactory::locationRestrictedError(), "reason"));
}

}  // namespace
