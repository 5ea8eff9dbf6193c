/*
 * Pins the state code and the byte forms of a single beacon measure, with the manual clock fixed
 * so that the milliseconds in the long record are known exactly.
 */
#include <gtest/gtest.h>

#include "Beacon/OBNBeaconMeasure.h"
#include "Location/Internal/Sensors/OBNSensorTime.h"
#include "platform/foundation/ManualExecutor.h"

namespace {

TEST(BeaconMeasure, StatesAndTransmittedBytes) {
    platform::ManualExecutor executor;
    executor.clock().setSecondsSince1970(1'700'000'000.25);
    OBNBeaconMeasure strong(-60, 3);
    OBNBeaconMeasure silent(0, 4);
    OBNDate before = OBNCurrentDate() - std::chrono::seconds(1);
    OBNDate after = OBNCurrentDate() + std::chrono::seconds(1);

    // A measure newer than the date gives 0 when its RSSI is zero or negative and 1 when it is
    // positive; one older than the date gives 2.
    EXPECT_EQ(strong.stateOfBeaconDeviceFromDate(before), 0u);
    EXPECT_EQ(silent.stateOfBeaconDeviceFromDate(before), 0u);
    EXPECT_EQ(OBNBeaconMeasure(5, 0).stateOfBeaconDeviceFromDate(before), 1u);
    EXPECT_EQ(strong.stateOfBeaconDeviceFromDate(after), 2u);
    EXPECT_FALSE(silent.isValidMeasure());
    EXPECT_TRUE(strong.isValidMeasure());

    // The RSSI goes out as a big-endian 32-bit two's complement number: -60 is 256 - 60 = 196 =
    // 0xc4 in the last byte.
    EXPECT_EQ(strong.infoToTransmitFromDate(before), (OBNBytes{0xff, 0xff, 0xff, 0xc4}));
    EXPECT_FALSE(strong.infoToTransmitFromDate(after).has_value());

    EXPECT_FALSE(silent.infoToTransmitWithIndex(1).has_value());
    // 1700000000250 ms = 0x18BCFE56 8FA; index -1 takes the stored index 3.
    OBNBytes expected{0x00, 0x00, 0x01, 0x8b, 0xcf, 0xe5, 0x68, 0xfa, 0, 0, 0, 3, 0xff, 0xff, 0xff, 0xc4};
    EXPECT_EQ(strong.infoToTransmitWithIndex(-1), expected);
    expected[11] = 9;
    EXPECT_EQ(strong.infoToTransmitWithIndex(9), expected);
}

}  // namespace
