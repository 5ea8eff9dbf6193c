// Every envelope member and every answer member survives serialize -> parse with its echo fields.

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Messages.pb.h"
#include "Responses.pb.h"

namespace {

using rtls::inputMessages::OrbenaMessage;
using rtls::responseMessages::Response;

// Fills messages from tables of cases, serializes and parses them, and checks that the oneof case,
// the fields and the surrounding echo fields come back. A table entry pairs a name and an expected
// case with a function that sets one oneof member. The loop sets the echo fields first, applies
// that function, then compares the parsed copy with the original. Further tests pin the oneof case
// numbers and show that setting one member drops the previous one.
struct EnvelopeCase {
    std::string name;
    OrbenaMessage::SubmessageCase expectedCase;
    std::function<void(OrbenaMessage&)> fill;
};

// Starts with an entry that sets nothing, so the echo fields are also tested without a
// sub-message. A new oneof member in the schema is not picked up by itself; it needs an entry
// here.
std::vector<EnvelopeCase> envelopeCases() {
    return {
        {"none", OrbenaMessage::SUBMESSAGE_NOT_SET, [](OrbenaMessage&) {}},
        {"set", OrbenaMessage::kSet,
         [](OrbenaMessage& m) {
             auto* set = m.mutable_set();
             set->mutable_pedometer()->set_motionprob(0.75f);
             set->mutable_compass()->set_angle(0.0f);  // present although all zero
             auto* reading = set->mutable_ble()->add_readings();
             reading->set_mac(20003);
             reading->set_rssi(-85);
             reading->set_layout("f7826da6-4fa2-4e98-8024-bc5b71e0893e");
             set->mutable_gnsslocation()->mutable_earthlocation()->set_altitude(612.25);
             set->mutable_altimeter()->set_direction(rtls::inputMessages::AltimeterReading::DOWN);
             // The chain creates the path, one point and its coordinate, so three nested levels
             // have to survive, not just the number.
             set->mutable_pathpositions()->add_points()->mutable_cartesiancoordinate()->set_x(3.5f);
         }},
        {"reset", OrbenaMessage::kReset, [](OrbenaMessage& m) { m.mutable_reset(); }},
        {"stop", OrbenaMessage::kStop, [](OrbenaMessage& m) { m.mutable_stop(); }},
        {"debug", OrbenaMessage::kDebug,
         [](OrbenaMessage& m) { m.mutable_debug()->set_option(rtls::inputMessages::DebugInfo::STATS); }},
        {"init", OrbenaMessage::kInit,
         [](OrbenaMessage& m) {
             auto* init = m.mutable_init();
             // This is 2^32 + 1; a floor identifier cut to 32 bits would come back as 1.
             init->set_floor(4294967297ULL);
             init->set_x(12.5f);
             init->set_yaw(-1.25f);
             init->set_yawconf(true);
             init->set_radius(4.0f);
         }},
        {"config", OrbenaMessage::kConfig,
         [](OrbenaMessage& m) {
             auto* config = m.mutable_config();
             config->set_motionmode(rtls::inputMessages::Config::RADIOMAX);
             config->set_gpsdefaultfloorid(7);
             config->set_useble(true);
         }},
        {"ping", OrbenaMessage::kPing, [](OrbenaMessage& m) { m.mutable_ping(); }},
        {"locationRequest", OrbenaMessage::kLocationRequest,
         [](OrbenaMessage& m) {
             auto* request = m.mutable_locationrequest();
             auto* feature = request->add_features();
             feature->set_feature(rtls::inputMessages::Feature::ACTIVE_LOCATION_PROVIDER);
             // The string is one of the members of the feature's value oneof, so setting active
             // afterwards would discard it.
             feature->set_svalue("HIGH_ACCURACY");
             request->set_buildingidentifier("1234");
             request->set_provider(rtls::common::SUPPORT);
             auto* interval = request->add_intervals();
             interval->set_type(rtls::inputMessages::Interval::OUTDOOR_LOCATION_UPDATE);
             interval->set_interval(30000);
             request->mutable_deviceconsumer()->set_protoversion("3");
             request->add_beaconfilters()->set_proximityuuid("f7826da6-4fa2-4e98-8024-bc5b71e0893e");
             request->set_motionmode(rtls::common::BY_FOOT);
             // No scalar is set here. The nested messages exist just because the accessors were
             // called, and their presence alone has to survive.
             request->mutable_outdoorparams()->mutable_backgroundaccuracy()->mutable_type();
         }},
        {"status", OrbenaMessage::kStatus,
         [](OrbenaMessage& m) { m.mutable_status()->mutable_batterylevel()->set_level(42); }},
        {"disconnect", OrbenaMessage::kDisconnect, [](OrbenaMessage& m) { m.mutable_disconnect(); }},
        {"batterySaver", OrbenaMessage::kBatterySaver,
         [](OrbenaMessage& m) { m.mutable_batterysaver()->set_enabled(true); }},
    };
}

// The listed expectations cover the echo fields, while the fields set by the case are covered by
// comparing the serialized bytes.
TEST(SchemaRoundTrip, EveryEnvelopeMemberKeepsItsCaseFieldsAndEchoSources) {
    for (const EnvelopeCase& c : envelopeCases()) {
        // Adds the case name to a failure, since the loop runs the same lines for the whole table.
        SCOPED_TRACE(c.name);
        OrbenaMessage sent;
        sent.set_mac(0xA1B2C3D4E5F6ULL);
        sent.set_timestamp(1765900000123ULL);
        // The value is above 2^32, so it needs a 64-bit field. The mac above takes 48 bits for the
        // same reason.
        sent.set_buildingid(9876543210ULL);
        sent.set_client_ip(4294967295U);
        sent.set_client_port(65535);
        sent.set_responsewitholdprotocol(true);
        // gt lies outside the oneof, so it stays set whichever member the case chooses.
        sent.mutable_gt()->set_floorid(3);
        sent.set_timestampsession(1765900000);
        // The case function runs on the envelope that already holds the echo fields, and must
        // leave them alone, or the checks below would fail.
        c.fill(sent);

        const std::string bytes = sent.SerializeAsString();
        OrbenaMessage received;
        // A failed parse ends the test here, so the later cases in the table are not run.
        ASSERT_TRUE(received.ParseFromString(bytes));

        EXPECT_EQ(received.submessage_case(), c.expectedCase);
        // Comparing bytes catches a lost or changed field without naming it. It works because both
        // strings come from the same library in one process; protobuf does not promise the same
        // bytes across builds.
        EXPECT_EQ(received.SerializeAsString(), bytes);
        EXPECT_EQ(received.mac(), 0xA1B2C3D4E5F6ULL);
        EXPECT_EQ(received.timestamp(), 1765900000123ULL);
        EXPECT_EQ(received.buildingid(), 9876543210ULL);
        EXPECT_EQ(received.client_ip(), 4294967295U);
        EXPECT_EQ(received.client_port(), 65535U);
        EXPECT_TRUE(received.responsewitholdprotocol());
        EXPECT_EQ(received.gt().floorid(), 3U);
        EXPECT_EQ(received.timestampsession(), 1765900000U);
    }
}

// Generated case constants equal the field numbers, so these lines fix the wire tags too. For
// example, batterySaver with number 22 is written with the tag (22 << 3) | 2 = 178, which is b2 01
// as a varint.
TEST(SchemaRoundTrip, OneofCasesAreTheMembersFieldNumbers) {
    EXPECT_EQ(static_cast<int>(OrbenaMessage::kSet), 3);
    EXPECT_EQ(static_cast<int>(OrbenaMessage::kPing), 9);
    EXPECT_EQ(static_cast<int>(OrbenaMessage::kLocationRequest), 19);
    EXPECT_EQ(static_cast<int>(OrbenaMessage::kBatterySaver), 22);
    EXPECT_EQ(static_cast<int>(Response::kPositioning), 3);
    EXPECT_EQ(static_cast<int>(Response::kError), 8);
    EXPECT_EQ(static_cast<int>(Response::kInvalid), 10);
    EXPECT_EQ(static_cast<int>(Response::kOutdoorLocation), 18);
}

// The same layout as EnvelopeCase, with the response's own case type.
struct ResponseCase {
    std::string name;
    Response::ResponseSubmessageCase expectedCase;
    std::function<void(Response&)> fill;
};

// Members without content, such as unknown or pingOk, are selected just by calling their mutable
// accessor.
std::vector<ResponseCase> responseCases() {
    return {
        {"none", Response::RESPONSESUBMESSAGE_NOT_SET, [](Response&) {}},
        {"positioning", Response::kPositioning,
         [](Response& r) {
             auto* positioning = r.mutable_positioning();
             // 2^32 + 2 shows a cut to 32 bits, which would leave 2.
             positioning->set_level(4294967296ULL + 2);
             positioning->mutable_pose()->set_x(10.25f);
             // The second mutable_pose call returns the pose created above, so x is kept.
             positioning->mutable_pose()->set_yaw(3.0f);
             positioning->set_converged(true);
             positioning->set_building(77);
             positioning->set_radius(2.5f);
             positioning->set_yawconverged(true);
             positioning->mutable_debugpositioning()->set_numblesmatched(6);
             positioning->set_areaidentifier(12);
         }},
        {"outOfBuilding", Response::kOutOfBuilding, [](Response& r) { r.mutable_outofbuilding(); }},
        {"unknown", Response::kUnknown, [](Response& r) { r.mutable_unknown(); }},
        {"debugInfo", Response::kDebugInfo,
         [](Response& r) {
             auto* info = r.mutable_debuginfo();
             info->set_compiledate("Dec 16 2026");
             auto* model = info->add_models();
             model->set_buildingid(5);
             model->set_modelpath("/models/5/");
             auto* option = info->add_options();
             option->set_key("mode");
             option->set_value("pf");
             // Adds one user entry that has no other field set.
             info->add_users()->set_lastposestate(2);
         }},
        {"error", Response::kError, [](Response& r) { r.mutable_error(); }},
        {"invalid", Response::kInvalid, [](Response& r) { r.mutable_invalid(); }},
        {"pingOk", Response::kPingOk, [](Response& r) { r.mutable_pingok(); }},
        {"outdoorLocation", Response::kOutdoorLocation,
         [](Response& r) {
             // The coordinates are not exact as floats, but both sides hold the same rounded
             // value, so the byte comparison still matches.
             r.mutable_outdoorlocation()->set_latitude(40.4168f);
             r.mutable_outdoorlocation()->set_longitude(-3.7038f);
         }},
    };
}

// Works as the envelope test does: echo fields first, then the case, then a parse into a fresh
// message.
TEST(SchemaRoundTrip, EveryResponseMemberKeepsItsCaseFieldsAndEchoes) {
    for (const ResponseCase& c : responseCases()) {
        SCOPED_TRACE(c.name);
        Response sent;
        sent.set_mac(0xA1B2C3D4E5F6ULL);
        sent.set_timestamp(1765900000123ULL);
        sent.set_debugbuilding(9876543210ULL);
        sent.set_responseip(4294967295ULL);
        sent.set_responseport(65535);
        sent.set_responsewitholdprotocol(true);
        sent.set_timestampsession(1765900000);
        c.fill(sent);

        const std::string bytes = sent.SerializeAsString();
        Response received;
        ASSERT_TRUE(received.ParseFromString(bytes));

        EXPECT_EQ(received.responseSubmessage_case(), c.expectedCase);
        // Covers the nested fields set by the case, which are not compared one by one.
        EXPECT_EQ(received.SerializeAsString(), bytes);
        EXPECT_EQ(received.mac(), 0xA1B2C3D4E5F6ULL);
        EXPECT_EQ(received.timestamp(), 1765900000123ULL);
        EXPECT_EQ(received.debugbuilding(), 9876543210ULL);
        EXPECT_EQ(received.responseip(), 4294967295ULL);
        EXPECT_EQ(received.responseport(), 65535U);
        EXPECT_TRUE(received.responsewitholdprotocol());
        EXPECT_EQ(received.timestampsession(), 1765900000U);
    }
}

TEST(SchemaRoundTrip, OneofKeepsOnlyTheMemberSetLast) {
    OrbenaMessage envelope;
    envelope.mutable_config()->set_useble(true);
    // Creating init clears config in memory at once, so the serialized bytes below contain init
    // alone.
    envelope.mutable_init()->set_x(1.0f);
    OrbenaMessage parsed;
    ASSERT_TRUE(parsed.ParseFromString(envelope.SerializeAsString()));
    EXPECT_EQ(parsed.submessage_case(), OrbenaMessage::kInit);
    EXPECT_FALSE(parsed.has_config());

    rtls::inputMessages::Feature feature;
    feature.set_active(true);
    feature.set_svalue("CONNECTED");
    // The boolean was set first, and the string then took over the shared value.
    EXPECT_EQ(feature.value_case(), rtls::inputMessages::Feature::kSValue);

    rtls::inputMessages::Status status;
    status.mutable_batterylevel()->set_level(10);
    // The case changes as soon as mutable_feature is called; the false value inside it plays no
    // part in the choice.
    status.mutable_feature()->set_active(false);
    EXPECT_EQ(status.characteristic_case(), rtls::inputMessages::Status::kFeature);
}

}  // namespace
