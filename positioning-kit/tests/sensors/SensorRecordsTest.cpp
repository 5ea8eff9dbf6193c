/*
 * Checks how sensor records convert units and write themselves out as messages, text and bytes.
 * Each record is built from fixed values and compared with a result worked out by hand. Only the
 * magnetometer bytes depend on the current time, so that test sets a manual clock first.
 */
#include <gtest/gtest.h>

#include "Location/Internal/Sensors/OBNAltimeterData.h"
#include "Location/Internal/Sensors/OBNBarometerData.h"
#include "Location/Internal/Sensors/OBNDeviceMotion.h"
#include "platform/foundation/ManualExecutor.h"

namespace {

TEST(SensorRecords, BarometerConvertsKilopascalsAndSeconds) {
    OBNBarometerData data = OBNBarometerData::initFromCMAltitudeWithPressure(101.325, 12.3456);
    EXPECT_FLOAT_EQ(data.pressure, 1013.25f);
    // Seconds become whole milliseconds by cutting off the fraction: 12345.6 gives 12345.
    EXPECT_EQ(data.timestamp, 12345);
}

TEST(SensorRecords, AltimeterFillsItsMessageAndDescribesItself) {
    // The fourth value, 0.5, already counts as a floor change, while the 0.0 further down doesn't.
    // A direction of 1.9 becomes UP in the message, but the description keeps the number.
    OBNAltimeterData data(1700000000, 3.5f, 0.75f, 0.5f, 1.9f);
    EXPECT_TRUE(data.floorChange);
    OBNMAltimeterReading reading;
    data.populateCoreMessage(&reading);
    EXPECT_FLOAT_EQ(reading.elevation(), 3.5f);
    EXPECT_FLOAT_EQ(reading.probability(), 0.75f);
    EXPECT_TRUE(reading.statuschange());
    EXPECT_EQ(reading.direction(), OBNMAltimeterReading::UP);
    EXPECT_EQ(data.description(),
              "AltimeterData{\ntimestamp=1700000000, elevation=3.500000, probability=0.750000, floorChange=YES, "
              "direction=1.9\n");
    EXPECT_FALSE(OBNAltimeterData(0, 0, 0, 0.0f, 0).floorChange);
}

TEST(SensorRecords, DeviceMotionMagnetometerBytes) {
    platform::ManualExecutor executor;
    executor.clock().setSecondsSince1970(1'700'000'000.25);
    platform::DeviceMotion motion;
    motion.magneticField.field = {1.0, -2.0, 0.5};
    OBNBytes bytes = OBNDeviceMotion(motion).magnetometerInfoToTransmit();
    // Eight bytes of milliseconds come first, then x, y and z as four-byte floats, all with the
    // highest byte in front. So 1.0 is 3f 80 00 00 and -2.0 is c0 00 00 00.
    OBNBytes expected{0x00, 0x00, 0x01, 0x8b, 0xcf, 0xe5, 0x68, 0xfa,  // 1700000000250 ms
                      0x3f, 0x80, 0x00, 0x00, 0xc0, 0x00, 0x00, 0x00, 0x3f, 0x00, 0x00, 0x00};
    EXPECT_EQ(bytes, expected);
    OBNBytes empty = OBNDeviceMotion().magnetometerInfoToTransmit();
    // Without a motion sample the three floats are zero. The first eight bytes are the time and
    // are left out of the comparison.
    EXPECT_EQ(OBNBytes(empty.begin() + 8, empty.end()), OBNBytes(12, 0));
}

}  // namespace
