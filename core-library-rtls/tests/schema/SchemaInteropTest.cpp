// Agreement with a peer nobody here wrote: protoc reads our bytes against the .proto files, and
// our classes read the bytes protoc writes from text.

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "Calibrations.pb.h"
#include "Messages.pb.h"
#include "Responses.pb.h"

namespace {

namespace fs = std::filesystem;

using rtls::inputMessages::OrbenaMessage;
using rtls::responseMessages::Response;

class SchemaInterop : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the six X characters in place, so the pattern has to be a writable
        // string, and it holds the real directory name afterwards.
        std::string pattern = (fs::temp_directory_path() / "schema_interop_XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        workDir_ = pattern;
    }
    void TearDown() override { fs::remove_all(workDir_); }

    // Runs protoc --<mode>=<type> over <protoFile> with `input` on its standard input.
    std::string protoc(const std::string& mode, const std::string& type, const std::string& protoFile,
                       const std::string& input) {
        const fs::path in = workDir_ / "in", out = workDir_ / "out", err = workDir_ / "err";
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before the shell command reads it.
        std::ofstream(in, std::ios::binary) << input;
        // The paths are put in single quotes so that the shell keeps a path with blanks as one
        // argument. Standard error goes to a file of its own, which keeps protoc's warnings out of
        // the returned output.
        const std::string command = std::string("'") + PROTOC_EXECUTABLE + "' -I'" + RTLS_SCHEMA_DIR + "' --" + mode +
                                    "=" + type + " '" + RTLS_SCHEMA_DIR + "/" + protoFile + "' < '" + in.string() +
                                    "' > '" + out.string() + "' 2> '" + err.string() + "'";
        const int status = std::system(command.c_str());
        // A failed run prints protoc's own error text with the failure. EXPECT lets the method go
        // on and return whatever was written, so the caller's comparison or parse usually fails as
        // well.
        EXPECT_EQ(status, 0) << readFile(err);
        return readFile(out);
    }

    // Reads in binary mode because the output may be an encoded message. A file that cannot be
    // opened gives an empty string, not an error.
    static std::string readFile(const fs::path& path) {
        std::ifstream file(path, std::ios::binary);
        std::ostringstream content;
        content << file.rdbuf();
        return content.str();
    }

    fs::path workDir_;
};

TEST_F(SchemaInterop, ProtocDecodesOurSensorTick) {
    OrbenaMessage tick;
    // This is 2^48 - 1, the largest 48-bit value, so a field of only 32 bits could not carry it.
    tick.set_mac(281474976710655ULL);
    tick.set_timestamp(1765900000123ULL);
    auto* set = tick.mutable_set();
    // The fractions in this test, such as 1.5, 0.75 and 612.25, are exact in binary, so protoc
    // prints them in the same short form.
    set->mutable_pedometer()->set_x(1.5f);
    set->mutable_pedometer()->set_motionprob(0.75f);
    // Calling the mutable accessor is enough to make the sub-message present. It has no values, so
    // protoc prints an empty compass block instead of leaving it out.
    set->mutable_compass();
    auto* ble = set->mutable_ble();
    ble->set_timestamp(1765899999000ULL);
    auto* reading = ble->add_readings();
    reading->set_mac(20003);
    reading->set_rssi(-85);
    reading->set_layout("f7826da6-4fa2-4e98-8024-bc5b71e0893e");
    set->mutable_gnsslocation()->mutable_earthlocation()->set_altitude(612.25);
    set->mutable_gnsslocation()->mutable_pose()->set_yaw(-1.25f);
    set->mutable_altimeter()->set_direction(rtls::inputMessages::AltimeterReading::UP);
    // The order of the setters does not matter for the expected text, since protoc prints known
    // fields by field number.
    tick.set_buildingid(42);
    // The largest unsigned 32-bit value would be printed as -1 if the schema declared a signed
    // 32-bit field.
    tick.set_client_ip(4294967295U);

    EXPECT_EQ(protoc("decode", "rtls.inputMessages.OrbenaMessage", "Messages.proto", tick.SerializeAsString()),
              "mac: 281474976710655\n"
              "timestamp: 1765900000123\n"
              "set {\n"
              "  pedometer {\n"
              "    x: 1.5\n"
              "    motionProb: 0.75\n"
              "  }\n"
              "  compass {\n"
              "  }\n"
              "  ble {\n"
              "    timestamp: 1765899999000\n"
              "    readings {\n"
              "      mac: 20003\n"
              "      rssi: -85\n"
              "      layout: \"f7826da6-4fa2-4e98-8024-bc5b71e0893e\"\n"
              "    }\n"
              "  }\n"
              "  gnssLocation {\n"
              "    earthLocation {\n"
              "      altitude: 612.25\n"
              "    }\n"
              "    pose {\n"
              "      yaw: -1.25\n"
              "    }\n"
              "  }\n"
              "  altimeter {\n"
              "    direction: UP\n"
              "  }\n"
              "}\n"
              "buildingId: 42\n"
              "client_ip: 4294967295\n");
}

TEST_F(SchemaInterop, ProtocDecodesOurAnswer) {
    Response answer;
    answer.set_mac(7);
    auto* positioning = answer.mutable_positioning();
    // This is 2^32 + 2, so a level cut to 32 bits would show up as 2 in the text.
    positioning->set_level(4294967298ULL);
    // The pose is made present without coordinates and has to appear as an empty block, distinct
    // from an answer without a pose.
    positioning->mutable_pose();
    positioning->set_converged(true);
    positioning->set_radius(2.5f);
    positioning->mutable_debugpositioning()->set_numblesmatched(6);
    answer.set_responseip(4294967295ULL);

    EXPECT_EQ(protoc("decode", "rtls.responseMessages.Response", "Responses.proto", answer.SerializeAsString()),
              "mac: 7\n"
              "positioning {\n"
              "  level: 4294967298\n"
              "  pose {\n"
              "  }\n"
              "  converged: true\n"
              "  radius: 2.5\n"
              "  debugPositioning {\n"
              "    numBLEsMatched: 6\n"
              "  }\n"
              "}\n"
              "responseIp: 4294967295\n");
}

TEST_F(SchemaInterop, WeParseTheSessionStartEnvelopeProtocEncodes) {
    // protoc looks up the field and enum names in the .proto file, so a renamed field or value
    // makes the encoding itself fail. The numbers it writes are then read by the generated class.
    const std::string bytes = protoc("encode", "rtls.inputMessages.OrbenaMessage", "Messages.proto",
                                     "mac: 99\n"
                                     "timestamp: 1765900000123\n"
                                     "timestampSession: 1765900000000\n"
                                     "locationRequest {\n"
                                     "  features { feature: BLE active: true }\n"
                                     "  features { feature: WIFI_CONNECTED_TO_NETWORK sValue: \"DISCONNECTED\" }\n"
                                     "  buildingIdentifier: \"1234\"\n"
                                     "  provider: SUPPORT\n"
                                     "  intervals { type: OUTDOOR_LOCATION_COMPUTE interval: 5000 }\n"
                                     "  deviceConsumer { deviceVendor: \"Phone\" protoVersion: \"3\" }\n"
                                     "  beaconFilters { proximityUuid: \"f7826da6-4fa2-4e98-8024-bc5b71e0893e\" }\n"
                                     "  motionMode: BY_FOOT\n"
                                     "  modelTrainingDate: \"2026-12-01 10:00:00\"\n"
                                     "}\n");
    OrbenaMessage envelope;
    ASSERT_TRUE(envelope.ParseFromString(bytes));
    // The request is a oneof member, so the case must be checked first: reading another member's
    // accessor would just return defaults.
    ASSERT_EQ(envelope.submessage_case(), OrbenaMessage::kLocationRequest);
    EXPECT_EQ(envelope.mac(), 99U);
    EXPECT_EQ(envelope.timestampsession(), 1765900000000ULL);
    const auto& request = envelope.locationrequest();
    // The size is asserted before the indexed reads below, because an index past the end of a
    // repeated field is not valid.
    ASSERT_EQ(request.features_size(), 2);
    // The two features use different members of the value oneof: the first carries the boolean
    // active, the second the string sValue.
    EXPECT_EQ(request.features(0).value_case(), rtls::inputMessages::Feature::kActive);
    EXPECT_EQ(request.features(1).feature(), rtls::inputMessages::Feature::WIFI_CONNECTED_TO_NETWORK);
    EXPECT_EQ(request.features(1).svalue(), "DISCONNECTED");
    EXPECT_EQ(request.buildingidentifier(), "1234");
    EXPECT_EQ(request.provider(), rtls::common::SUPPORT);
    ASSERT_EQ(request.intervals_size(), 1);
    EXPECT_EQ(request.intervals(0).type(), rtls::inputMessages::Interval::OUTDOOR_LOCATION_COMPUTE);
    EXPECT_EQ(request.intervals(0).interval(), 5000U);
    EXPECT_EQ(request.deviceconsumer().devicevendor(), "Phone");
    EXPECT_EQ(request.deviceconsumer().protoversion(), "3");
    EXPECT_EQ(request.beaconfilters(0).proximityuuid(), "f7826da6-4fa2-4e98-8024-bc5b71e0893e");
    EXPECT_EQ(request.motionmode(), rtls::common::BY_FOOT);
    EXPECT_EQ(request.modeltrainingdate(), "2026-12-01 10:00:00");
}

TEST_F(SchemaInterop, WeParseTheAnswersAndCalibrationsProtocEncodes) {
    const std::string answerBytes =
        protoc("encode", "rtls.responseMessages.Response", "Responses.proto",
               "mac: 5 timestamp: 6\n"
               "outOfBuilding { }\n"
               "debugBuilding: 77 responsePort: 8080 ping: -3 provider: INPHONE\n"
               "analytics { confidenceXY: 0.5 particles { nparticles: 1000 } sensorState { hasGnss: true } }\n");
    Response answer;
    ASSERT_TRUE(answer.ParseFromString(answerBytes));
    // An empty block in the text still selects the oneof member, although it contributes no bytes
    // beyond its tag and a zero length.
    EXPECT_EQ(answer.responseSubmessage_case(), Response::kOutOfBuilding);
    EXPECT_EQ(answer.debugbuilding(), 77U);
    EXPECT_EQ(answer.responseport(), 8080U);
    // The negative value has to come back with its sign.
    EXPECT_EQ(answer.ping(), -3);
    EXPECT_EQ(answer.provider(), rtls::common::INPHONE);
    // 0.5 is exact as a float, so plain equality is enough.
    EXPECT_EQ(answer.analytics().confidencexy(), 0.5f);
    // particles is a repeated field, and one block in the text adds one element, hence index 0.
    EXPECT_EQ(answer.analytics().particles(0).nparticles(), 1000U);
    EXPECT_TRUE(answer.analytics().sensorstate().hasgnss());

    const std::string calibrationBytes =
        protoc("encode", "rtls.calibration.Calibration", "Calibrations.proto",
               "buildingId: 12 floor: \"-1\" width: 80 height: 40\n"
               "events { timestamp: 1 gt { x: 2 y: 3 } }\n"
               "events { timestamp: 2 gnssGlobalLocation { earthLocation { latitude: 40 } } }\n"
               "environment: INDOOR\n"
               "wifiSsids { mac: 1 ssid: \"lounge\" is5GHz: true }\n");
    rtls::calibration::Calibration calibration;
    ASSERT_TRUE(calibration.ParseFromString(calibrationBytes));
    // The floor is text, not a number, so the minus sign is part of the string.
    EXPECT_EQ(calibration.floor(), "-1");
    EXPECT_EQ(calibration.width(), 80.0f);
    ASSERT_EQ(calibration.events_size(), 2);
    // Each event has its own oneof. The first event was written with gt and the second with
    // gnssGlobalLocation, and neither choice may affect the other.
    EXPECT_EQ(calibration.events(0).eventInfo_case(), rtls::calibration::Event::kGt);
    EXPECT_EQ(calibration.events(1).eventInfo_case(), rtls::calibration::Event::kGnssGlobalLocation);
    EXPECT_EQ(calibration.environment(), rtls::common::INDOOR);
    EXPECT_TRUE(calibration.wifissids(0).is5ghz());
}

}  // namespace
