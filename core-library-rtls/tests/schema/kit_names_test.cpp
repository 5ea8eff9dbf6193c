// The kit's names are the generated classes, and its delimited records read back one by one.

#include <stdexcept>
#include <string>
#include <type_traits>

#include <gtest/gtest.h>

#include "protobuf/Positioning/OBNPositioningMessages.h"

namespace {

// These checks run in the compiler, so an alias that names another type stops the build before a
// test can run.
static_assert(std::is_same_v<OBNMSet, rtls::inputMessages::Set>);
static_assert(std::is_same_v<OBNMOrbenaMessage, rtls::inputMessages::OrbenaMessage>);
static_assert(std::is_same_v<OBNMConfig_MotionMode, rtls::inputMessages::Config::MotionMode>);
static_assert(std::is_same_v<OBNMDebugInfo, rtls::inputMessages::DebugInfo>);
static_assert(std::is_same_v<OBNRDebugInfo, rtls::responseMessages::DebugInfo>);
// Both schemas have a DebugInfo, so the OBNM and OBNR prefixes must keep the two types apart.
static_assert(!std::is_same_v<OBNMDebugInfo, OBNRDebugInfo>);
static_assert(std::is_same_v<OBNMMotionMode, rtls::common::MotionMode>);
static_assert(std::is_same_v<OBNRResponse, rtls::responseMessages::Response>);
static_assert(std::is_same_v<OBNMnParticlesByFloor, rtls::analytics::nParticlesByFloor>);
static_assert(std::is_same_v<OBNMCalibration, rtls::calibration::Calibration>);

TEST(SchemaKitNames, DelimitedRecordsReadBackInOrder) {
  OBNMOrbenaMessage config;
  config.set_timestampsession(1765900000);
  config.mutable_config()->set_useble(true);
  OBNMOrbenaMessage empty;  // an all-default envelope is a zero-length record
  OBNMOrbenaMessage tick;
  // The 300 characters push the body past 127 bytes, the most that one varint byte can hold.
  tick.mutable_set()->mutable_ble()->add_readings()->set_layout(std::string(300, 'x'));  // a two-byte length

  const std::string recording = delimitedData(config) + delimitedData(empty) + delimitedData(tick);
  // A body under 128 bytes has a one-byte length, so the first byte of the recording is the size
  // itself.
  EXPECT_EQ(static_cast<unsigned char>(recording[0]), config.ByteSizeLong());

  std::size_t offset = 0;
  // One object takes all the records. The empty second record must therefore clear what the first
  // one left in it.
  OBNMOrbenaMessage read;
  ASSERT_TRUE(readDelimited(recording, offset, read));
  EXPECT_EQ(read.SerializeAsString(), config.SerializeAsString());
  ASSERT_TRUE(readDelimited(recording, offset, read));
  EXPECT_EQ(read.submessage_case(), OBNMOrbenaMessage::SUBMESSAGE_NOT_SET);
  ASSERT_TRUE(readDelimited(recording, offset, read));
  EXPECT_EQ(read.SerializeAsString(), tick.SerializeAsString());
  // A clean end of the data gives false, not an exception, and leaves the offset at the end.
  EXPECT_FALSE(readDelimited(recording, offset, read));
  EXPECT_EQ(offset, recording.size());
}

TEST(SchemaKitNames, DamagedDelimitedRecordsFailWithAClearError) {
  OBNRResponse answer;
  answer.mutable_positioning()->set_radius(2.5f);
  const std::string record = delimitedData(answer);

  // The last case announces 2 bytes of body. Its 0x1a is field 3 with a length, and 0x05 promises
  // five bytes that do not follow.
  const std::string cases[] = {
      record.substr(0, record.size() - 1),  // cut short
      std::string("\x80", 1),               // length varint never ends
      std::string("\x02\x1a\x05", 3),       // body is a truncated field
  };
  for (const std::string& bytes : cases) {
    std::size_t offset = 0;
    OBNRResponse read;
    EXPECT_THROW(readDelimited(bytes, offset, read), std::runtime_error);
    // A failed read must leave the offset at the start of the bad record.
    EXPECT_EQ(offset, 0U);
  }
}

}  // namespace
