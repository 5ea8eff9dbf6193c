// Delimited records read back one by one, and damaged ones fail with a clear error.

#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "DelimitedRecords.h"
#include "Messages.pb.h"
#include "Responses.pb.h"

namespace {

using rtls::delimitedData;
using rtls::readDelimited;
using rtls::inputMessages::OrbenaMessage;
using rtls::responseMessages::Response;

// Writes messages with delimitedData, a varint length followed by the body, and reads them back
// with readDelimited, which moves a caller-owned offset past what it has read. The result tells a
// record from the end of the data, while damage is reported by an exception.
TEST(DelimitedRecords, ReadBackInOrder) {
    OrbenaMessage config;
    config.set_timestampsession(1765900000);
    config.mutable_config()->set_useble(true);
    OrbenaMessage empty;  // an all-default envelope is a zero-length record
    OrbenaMessage tick;
    // The 300 characters grow to a 312-byte envelope with the nested tags and lengths, so its
    // prefix is b8 02.
    tick.mutable_set()->mutable_ble()->add_readings()->set_layout(std::string(300, 'x'));  // a two-byte length

    const std::string recording = delimitedData(config) + delimitedData(empty) + delimitedData(tick);
    // A length below 128 fits one varint byte, so the first byte equals the body size.
    EXPECT_EQ(static_cast<unsigned char>(recording[0]), config.ByteSizeLong());

    std::size_t offset = 0;
    OrbenaMessage read;
    ASSERT_TRUE(readDelimited(recording, offset, read));
    EXPECT_EQ(read.SerializeAsString(), config.SerializeAsString());
    ASSERT_TRUE(readDelimited(recording, offset, read));
    EXPECT_EQ(read.submessage_case(), OrbenaMessage::SUBMESSAGE_NOT_SET);
    ASSERT_TRUE(readDelimited(recording, offset, read));
    EXPECT_EQ(read.SerializeAsString(), tick.SerializeAsString());
    // At the end of the data the reader returns false and leaves the offset there.
    EXPECT_FALSE(readDelimited(recording, offset, read));
    EXPECT_EQ(offset, recording.size());
}

TEST(DelimitedRecords, DamagedRecordsFailWithAClearError) {
    Response answer;
    answer.mutable_positioning()->set_radius(2.5f);
    const std::string record = delimitedData(answer);

    // The last case has a matching length of 2, but its body announces a five-byte field 3 and
    // then stops.
    const std::string cases[] = {
        record.substr(0, record.size() - 1),  // cut short
        std::string("\x80", 1),               // length varint never ends
        std::string("\x02\x1a\x05", 3),       // body is a truncated field
    };
    for (const std::string& bytes : cases) {
        std::size_t offset = 0;
        Response read;
        EXPECT_THROW(readDelimited(bytes, offset, read), std::runtime_error);
        // A failed read must not move the offset.
        EXPECT_EQ(offset, 0U);
    }
}

}  // namespace
