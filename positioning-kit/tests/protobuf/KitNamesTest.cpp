// The kit's names are the generated classes and the schema's delimited record functions.

#include <type_traits>

#include <gtest/gtest.h>

#include "protobuf/Positioning/OBNPositioningMessages.h"

namespace {

// These checks run while compiling, so a name bound to the wrong class stops the build instead of
// failing a test.
static_assert(std::is_same_v<OBNMSet, rtls::inputMessages::Set>);
static_assert(std::is_same_v<OBNMOrbenaMessage, rtls::inputMessages::OrbenaMessage>);
static_assert(std::is_same_v<OBNMConfig_MotionMode, rtls::inputMessages::Config::MotionMode>);
static_assert(std::is_same_v<OBNMDebugInfo, rtls::inputMessages::DebugInfo>);
static_assert(std::is_same_v<OBNRDebugInfo, rtls::responseMessages::DebugInfo>);
// Both namespaces have a class called DebugInfo; the OBNM and OBNR prefixes keep the two apart.
static_assert(!std::is_same_v<OBNMDebugInfo, OBNRDebugInfo>);
static_assert(std::is_same_v<OBNMMotionMode, rtls::common::MotionMode>);
static_assert(std::is_same_v<OBNRResponse, rtls::responseMessages::Response>);
static_assert(std::is_same_v<OBNMnParticlesByFloor, rtls::analytics::nParticlesByFloor>);
static_assert(std::is_same_v<OBNMCalibration, rtls::calibration::Calibration>);

TEST(SchemaKitNames, DelimitedRecordsAreTheSchemasOwn) {
    // Comparing addresses proves that both names are one function, not a wrapper that merely
    // behaves alike.
    EXPECT_EQ(&delimitedData, &rtls::delimitedData);
    EXPECT_EQ(&readDelimited, &rtls::readDelimited);
}

}  // namespace
