/*
 * Writes and reads length-prefixed protobuf messages held in memory. Calling readDelimited
 * repeatedly with the same offset walks a buffer record by record until it returns false.
 */
#include "DelimitedRecords.h"

#include <google/protobuf/io/coded_stream.h>
#include <google/protobuf/io/zero_copy_stream_impl_lite.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <stdexcept>

namespace rtls {

std::string delimitedData(const google::protobuf::MessageLite& message) {
    std::string bytes;
    {
        // The inner scope matters: the streams' destructors give back unused buffer space, so
        // `bytes` has its final length only after they are gone.
        google::protobuf::io::StringOutputStream output(&bytes);
        google::protobuf::io::CodedOutputStream coded(&output);
        // ByteSizeLong also caches the nested sizes that SerializeWithCachedSizes relies on, so it
        // must come first.
        const std::size_t size = message.ByteSizeLong();
        coded.WriteVarint32(static_cast<std::uint32_t>(size));
        message.SerializeWithCachedSizes(&coded);
    }
    return bytes;
}

bool readDelimited(std::string_view bytes, std::size_t& offset, google::protobuf::MessageLite& message) {
    if (offset >= bytes.size()) {
        return false;
    }
    const std::size_t remaining = bytes.size() - offset;
    const int window = static_cast<int>(std::min<std::size_t>(remaining, std::numeric_limits<int>::max()));
    google::protobuf::io::CodedInputStream coded(reinterpret_cast<const std::uint8_t*>(bytes.data() + offset), window);
    std::uint32_t size = 0;
    if (!coded.ReadVarint32(&size)) {
        throw std::runtime_error("Truncated record length in delimited " + message.GetTypeName() + " data");
    }
    // The prefix length varies: a size of 300 takes 2 bytes.
    const std::size_t header = static_cast<std::size_t>(coded.CurrentPosition());
    // Comparing with what is left, rather than adding header and size, cannot overflow.
    if (size > remaining - header || size > static_cast<std::uint32_t>(std::numeric_limits<int>::max())) {
        throw std::runtime_error("Truncated delimited " + message.GetTypeName() + " record: " + std::to_string(size) +
                                 " bytes announced, " + std::to_string(remaining - header) + " left");
    }
    if (!message.ParseFromArray(bytes.data() + offset + header, static_cast<int>(size))) {
        throw std::runtime_error("Delimited " + message.GetTypeName() + " record does not parse");
    }
    // Reached only on success, so a throw leaves the offset at the start of the bad record.
    offset += header + size;
    return true;
}

}  // namespace rtls
