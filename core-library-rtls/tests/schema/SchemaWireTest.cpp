// The schema's field numbers and types, checked against hand-encoded bytes, and the proto3 rules
// that the engine and the kit rely on: unknown fields, open enums, presence, UTF-8.

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Calibrations.pb.h"
#include "Messages.pb.h"
#include "Responses.pb.h"
#include "SchemaTestSupport.h"

namespace {

using rtls::inputMessages::OrbenaMessage;
using rtls::responseMessages::Response;
using schema_test::bytesFromHex;
using schema_test::hexFromBytes;

// Compares serialized messages with hex strings and feeds such strings to the parser. A table
// entry hides its message type behind two functions, one that builds and serializes and one that
// parses and serializes again, so different types fit in one vector and one loop. The remaining
// tests parse short byte strings directly to show what happens to unknown fields, unlisted enum
// numbers, empty sub-messages, invalid text and deep nesting. Hex helpers turn bytes into text, so
// a mismatch can be read in the failure message.
struct WireCase {
    std::string name;
    std::function<std::string()> serialize;                  // builds the message and serializes it
    std::function<std::string(const std::string&)> reparse;  // parses bytes and serializes them again
    std::string hex;
};

// Message cannot be deduced from a lambda argument, so callers name it. The type is then known
// just to the two lambdas, and the returned WireCase is the same for all messages.
template <typename Message>
WireCase wireCase(std::string name, std::function<void(Message&)> fill, std::string hex) {
    return {std::move(name),
            [fill] {
                Message m;
                fill(m);
                return m.SerializeAsString();
            },
            [](const std::string& bytes) {
                Message m;
                // A failed parse returns a marker text. Its hex differs from the expected string,
                // so the comparison fails without a separate flag.
                return m.ParseFromString(bytes) ? m.SerializeAsString() : std::string("<parse failed>");
            },
            std::move(hex)};
}

// Hand-encoded from the field tables: number, wire type and scalar type of each field.
std::vector<WireCase> wireCases() {
    using namespace rtls::inputMessages;
    return {
        wireCase<OrbenaMessage>(
            "envelope scalars",
            [](OrbenaMessage& m) {
                // A tag is the field number times 8 plus the wire type, so mac, number 1 as a
                // varint, starts with 08. The serializer writes by field number, whatever the
                // order of these calls: gt, number 12, comes out before buildingId, number 13.
                m.set_mac(1);
                m.set_timestamp(2);
                m.set_responsewitholdprotocol(true);
                m.mutable_gt()->set_floorid(4);
                m.set_buildingid(3);
                m.set_timestampreceive(9);
                // 32 bits spread over seven per byte need five bytes: ff ff ff ff 0f.
                m.set_client_ip(4294967295U);
                m.set_client_port(5);
                m.set_proxy_port(6);
                m.set_provider(rtls::common::SUPPORT);
                // Number 23 gives the tag 184, which is above 127 and so takes two bytes, b8 01.
                m.set_timestampsession(7);
                m.set_identifier(8);
            },
            "08 01 10 02 58 01 62 02 20 04 68 03 70 09 78 ff ff ff ff 0f 80 01 05 88 01 06 90 01 05 b8 01 07 c0 01 08"),
        wireCase<Set>(
            "every set member present and empty",
            [](Set& s) {
                // The members use the numbers 3 to 14 in a row. An empty one is written as its tag
                // and the length 00, from 1a 00 to 72 00.
                s.mutable_pedometer();
                s.mutable_compass();
                s.mutable_magnetometer();
                s.mutable_wifi();
                s.mutable_ble();
                s.mutable_gnsslocation();
                s.mutable_coarselocation();
                s.mutable_gnsssatellites();
                s.mutable_visualodometry();
                s.mutable_barometer();
                s.mutable_pathpositions();
                s.mutable_altimeter();
            },
            "1a 00 22 00 2a 00 32 00 3a 00 42 00 4a 00 52 00 5a 00 62 00 6a 00 72 00"),
        wireCase<Config>(
            "config",
            [](Config& c) {
                c.set_motionmode(Config::RADIOMAX);
                c.set_usecamera(true);
                c.set_haswifiscanlimitations(true);
                // 300 is 2 * 128 + 44. The low part 44 gets the continuation bit and becomes ac,
                // followed by 02.
                c.set_gpsdefaultfloorid(300);
                c.set_returngpsposeoutdoors(true);
                c.set_usewififloorclassifier(true);
                c.set_useblefloorclassifier(true);
                c.set_usebarometer(true);
                c.set_usewifi(true);
                c.set_useble(true);
                c.set_usegps(true);
            },
            "08 03 10 01 18 01 20 ac 02 28 01 30 01 38 01 40 01 48 01 50 01 58 01"),
        wireCase<InitPositioned>(
            "initial pose",
            [](InitPositioned& p) {
                // 2^32 + 1 is written as 81 80 80 80 10: the lowest bit in the first byte and bit
                // 32 in the fifth.
                p.set_floor(4294967297ULL);
                // Floats use wire type 5 and four little-endian bytes, so field 2 has the tag 15
                // and 1.0 is 00 00 80 3f.
                p.set_x(1.0f);
                p.set_y(-2.0f);
                p.set_yaw(0.5f);
                p.set_yawconf(true);
                p.set_radius(3.0f);
            },
            "08 81 80 80 80 10 15 00 00 80 3f 1d 00 00 00 c0 25 00 00 00 3f 28 01 35 00 00 40 40"),
        wireCase<RadioReading>(
            "radio reading with negative rssi",
            [](RadioReading& r) {
                // A negative int32 is extended to 64 bits and takes ten bytes, from ab to the
                // final 01. A zigzag type would have written -85 as a9 01, so the bytes also fix
                // the type.
                r.set_rssi(-85);
                r.set_is5ghz(true);
                r.set_batterylevel(3);
            },
            "10 ab ff ff ff ff ff ff ff ff 01 28 01 30 03"),
        wireCase<Feature>(
            "feature switched off still carries its value",
            [](Feature& f) {
                f.set_feature(Feature::GPS);
                // active belongs to a oneof, so false is still written, as 10 00. An ordinary
                // proto3 boolean without presence would be left out when false.
                f.set_active(false);
            },
            "08 15 10 00"),
        wireCase<LocationRequest>(
            "location request tail fields",
            [](LocationRequest& r) {
                r.set_batterysaver(true);
                r.set_smalldisplacementupdate(1.0f);
                r.set_motionmode(rtls::common::BY_FOOT);
                r.set_modeltrainingdate("d");
                // Leaves an empty message, written as 6a 00.
                r.mutable_routedelimiteroptions();
            },
            "40 01 4d 00 00 80 3f 50 01 62 01 64 6a 00"),
        wireCase<rtls::common::DeviceConsumer>(
            "device consumer kit fields",
            [](rtls::common::DeviceConsumer& d) {
                d.set_rtlsversion("a");
                d.set_pedometerversion("b");
                d.set_protoversion("c");
            },
            "2a 01 61 32 01 62 3a 01 63"),
        wireCase<rtls::common::EarthLocation>(
            "earth location float and double fields",
            [](rtls::common::EarthLocation& e) {
                e.set_latitude(1.0f);
                // Altitude is a double: the tag 41 has wire type 1 and eight bytes follow, while
                // the float latitude has four.
                e.set_altitude(1.0);
                e.set_timestamp(10);
            },
            "0d 00 00 80 3f 41 00 00 00 00 00 00 f0 3f 50 0a"),
        wireCase<Response>(
            "response with every field",
            [](Response& r) {
                r.set_mac(1);
                r.set_timestamp(2);
                // The length byte 19 is hex for the 25 bytes of this sub-message. Adding a field
                // here changes it as well as the bytes that follow.
                auto* p = r.mutable_positioning();
                p->set_level(4);
                p->mutable_pose();
                p->set_converged(true);
                p->set_building(5);
                p->set_radius(1.0f);
                p->set_yawconverged(true);
                p->set_isgpspose(true);
                p->mutable_debugpositioning()->set_numwifismatched(1);
                // The accessor returns the same sub-message as the line above, so both counts
                // share one block, 42 04 08 01 10 02.
                p->mutable_debugpositioning()->set_numblesmatched(2);
                p->set_areaidentifier(9);
                r.set_debugbuilding(12);
                r.set_responseip(4294967295ULL);
                r.set_responseport(14);
                r.set_responsewitholdprotocol(true);
                // -1 takes nine ff bytes and a final 01 after its two-byte tag 80 01.
                r.set_ping(-1);
                r.set_provider(rtls::common::HYBRID);
                r.set_timestampsession(19);
                r.set_identifier(20);
                r.mutable_analytics()->set_timessinceinit(1);
            },
            "08 01 10 02 1a 19 08 04 12 00 18 01 20 05 2d 00 00 80 3f 30 01 38 01 42 04 08 01 10 02 48 09 "
            "60 0c 68 ff ff ff ff 0f 70 0e 78 01 80 01 ff ff ff ff ff ff ff ff ff 01 88 01 03 98 01 13 "
            "a0 01 14 aa 01 02 08 01"),
        wireCase<rtls::calibration::Event>(
            "calibration event with unsigned rssi",
            [](rtls::calibration::Event& e) {
                e.set_timestamp(1);
                // 200 needs two varint bytes, c8 01. With its tag the reading is 3 bytes long, and
                // the list around it 5, which are the lengths 03 and 05 in the hex.
                e.mutable_ble()->add_readings()->set_rssi(200);
            },
            "08 01 22 05 0a 03 10 c8 01"),
    };
}

// The first check is the one that proves the numbers. Parsing and writing back could succeed even
// with a wrong number, because unknown fields are kept and written out again.
TEST(SchemaWire, FieldsEncodeWithTheirNumbersAndTypes) {
    for (const WireCase& c : wireCases()) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(hexFromBytes(c.serialize()), c.hex);
        EXPECT_EQ(hexFromBytes(c.reparse(bytesFromHex(c.hex))), c.hex);
    }
}

TEST(SchemaWire, UnknownFieldsSurviveParseAndReserialize) {
    struct Case {
        std::string name;
        std::string hex;
    };
    // Tags decode by number and wire type: 50 is number 10 as a varint, and c0 3e is 8000, which
    // is number 1000. The unknown fields stand last in their message because the library writes
    // them after the known ones.
    const std::vector<Case> envelopes = {
        {"unused envelope number 10", "08 01 50 05"},
        {"unused set numbers 1 and 2", "1a 07 0a 03 61 62 63 10 07"},
        {"a number far beyond the schema", "08 01 c0 3e 01"},
    };
    for (const Case& c : envelopes) {
        SCOPED_TRACE(c.name);
        OrbenaMessage parsed;
        ASSERT_TRUE(parsed.ParseFromString(bytesFromHex(c.hex)));
        EXPECT_EQ(hexFromBytes(parsed.SerializeAsString()), c.hex);
    }

    Response response;  // numbers 7 and 9 are unused in the response
    ASSERT_TRUE(response.ParseFromString(bytesFromHex("38 01 48 02")));
    // An unknown number selects no oneof member, yet its bytes are still kept, as the next check
    // shows.
    EXPECT_EQ(response.responseSubmessage_case(), Response::RESPONSESUBMESSAGE_NOT_SET);
    EXPECT_EQ(hexFromBytes(response.SerializeAsString()), "38 01 48 02");
}

// Proto3 enums are open, so a number without a name is stored as it is. The casts to int are
// needed to compare such a value.
TEST(SchemaWire, EnumNumbersOutsideTheKnownValuesKeepTheirRawValue) {
    OrbenaMessage altimeter;  // set { altimeter { direction: 7 } }
    ASSERT_TRUE(altimeter.ParseFromString(bytesFromHex("1a 04 72 02 20 07")));
    EXPECT_EQ(static_cast<int>(altimeter.set().altimeter().direction()), 7);
    EXPECT_EQ(hexFromBytes(altimeter.SerializeAsString()), "1a 04 72 02 20 07");

    OrbenaMessage config;  // config { motionMode: 42 }
    // 42 is the tag of config, number 8, and the value 2a is decimal 42.
    ASSERT_TRUE(config.ParseFromString(bytesFromHex("42 02 08 2a")));
    EXPECT_EQ(static_cast<int>(config.config().motionmode()), 42);

    Response response;  // provider: 99
    ASSERT_TRUE(response.ParseFromString(bytesFromHex("88 01 63")));
    EXPECT_EQ(static_cast<int>(response.provider()), 99);
    EXPECT_EQ(hexFromBytes(response.SerializeAsString()), "88 01 63");
}

// Presence of a sub-message depends on its tag being in the bytes, not on its contents. Readers
// must therefore ask has_pose or has_compass, since a zero value can mean either a real zero or
// nothing sent.
TEST(SchemaWire, AllZeroSubMessagesArePresentAndAbsentOnesAreNot) {
    Response atOrigin;  // positioning { pose { } }
    // In 1a 02 12 00 the pose has length 0 and is still present; its coordinates read as their
    // default, zero.
    ASSERT_TRUE(atOrigin.ParseFromString(bytesFromHex("1a 02 12 00")));
    ASSERT_TRUE(atOrigin.has_positioning());
    EXPECT_TRUE(atOrigin.positioning().has_pose());
    EXPECT_EQ(atOrigin.positioning().pose().x(), 0.0f);
    EXPECT_EQ(atOrigin.positioning().pose().yaw(), 0.0f);

    Response withoutPose;  // positioning { }
    ASSERT_TRUE(withoutPose.ParseFromString(bytesFromHex("1a 00")));
    EXPECT_TRUE(withoutPose.has_positioning());
    EXPECT_FALSE(withoutPose.positioning().has_pose());

    OrbenaMessage compassAtZero;  // set { compass { } }
    ASSERT_TRUE(compassAtZero.ParseFromString(bytesFromHex("1a 02 22 00")));
    EXPECT_TRUE(compassAtZero.set().has_compass());
    OrbenaMessage noCompass;  // set { }
    ASSERT_TRUE(noCompass.ParseFromString(bytesFromHex("1a 00")));
    EXPECT_TRUE(noCompass.has_set());
    EXPECT_FALSE(noCompass.set().has_compass());
    EXPECT_FALSE(noCompass.has_gt());
    // Reading an absent sub-message returns a default instance, so the result is 0 and not an
    // error.
    EXPECT_EQ(noCompass.gt().floorid(), 0U);
}

TEST(SchemaWire, InvalidUtf8InAnyStringFailsTheWholeParse) {
    struct Case {
        std::string name;
        std::string hex;
        bool isResponse;
        bool parses;
    };
    // The valid entry has the same nesting as the one after it, with the text 6f 6b, so the
    // failures come from the text and not from wrong lengths. The byte ff cannot occur in UTF-8,
    // c3 needs a continuation byte that 28 is not, and 80 cannot start a character.
    const std::vector<Case> cases = {
        {"valid beacon layout", "1a 08 3a 06 12 04 1a 02 6f 6b", false, true},
        {"beacon layout", "1a 07 3a 05 12 03 1a 01 ff", false, false},
        {"wifi ssid", "1a 07 32 05 12 03 22 01 ff", false, false},
        {"request building identifier", "9a 01 04 12 02 c3 28", false, false},
        {"response debug compile date", "32 03 0a 01 80", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string bytes = bytesFromHex(c.hex);
        // The message is a temporary, because just the result of the parse matters here.
        const bool parsed = c.isResponse ? Response().ParseFromString(bytes) : OrbenaMessage().ParseFromString(bytes);
        EXPECT_EQ(parsed, c.parses);
    }
}

TEST(SchemaWire, NestedAccuracyParsesUpToTheRecursionLimitAndNoFurther) {
    // Builds a chain of depth messages in total: outer is the first, and the loop adds depth - 1
    // below it, so 50 gives 49 nested levels.
    auto nested = [](int depth) {
        rtls::inputMessages::Accuracy outer;
        rtls::inputMessages::Accuracy* level = &outer;
        for (int i = 1; i < depth; ++i) level = level->mutable_type();
        return outer.SerializeAsString();
    };
    rtls::inputMessages::Accuracy parsed;
    EXPECT_TRUE(parsed.ParseFromString(nested(50)));
    EXPECT_EQ(parsed.SerializeAsString(), nested(50));
    // Writing 500 levels works, but the parser stops at its recursion limit, by default 100.
    // Reusing parsed is fine, since ParseFromString clears the message first.
    EXPECT_FALSE(parsed.ParseFromString(nested(500)));
}

}  // namespace
