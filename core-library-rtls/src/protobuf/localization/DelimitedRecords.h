#pragma once
// The delimited record form of session recordings: a varint byte count, then the serialized
// message, as protobuf's own delimited form.

#include <cstddef>
#include <string>
#include <string_view>

#include <google/protobuf/message_lite.h>

namespace rtls {

// The message in delimited form.
std::string delimitedData(const google::protobuf::MessageLite& message);

// Reads the delimited record that starts at `offset` into `message` and moves `offset` past it.
// Returns false when `offset` is at the end of `bytes`; throws std::runtime_error when the
// record is truncated or does not parse.
bool readDelimited(std::string_view bytes, std::size_t& offset, google::protobuf::MessageLite& message);

}  // namespace rtls
