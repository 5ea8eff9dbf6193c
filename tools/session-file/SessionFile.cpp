/*
 * Stores a session as a sequence of protobuf envelopes, each preceded by its byte length as a
 * varint, and reads it back in the same order. The format has no header or count, so reading goes
 * on until the bytes run out, and an empty file gives an empty session. Writer and reader must
 * keep the same framing.
 */
#include "SessionFile.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

#include <google/protobuf/io/coded_stream.h>
#include <google/protobuf/io/zero_copy_stream_impl_lite.h>

using google::protobuf::io::ArrayInputStream;
using google::protobuf::io::CodedInputStream;
using google::protobuf::io::CodedOutputStream;
using google::protobuf::io::StringOutputStream;

void writeSessionFile(const std::string& path, const Session& session) {
    std::string bytes;
    {
        // The inner scope matters: the coded stream buffers, and its destructor hands the final
        // bytes to the string before it is written out.
        StringOutputStream output(&bytes);
        CodedOutputStream coded(&output);
        for (const auto& envelope : session) {
            coded.WriteVarint32(static_cast<std::uint32_t>(envelope.ByteSizeLong()));
            // Relies on the sizes cached by ByteSizeLong() just above, so the envelope must not
            // change between the two calls.
            envelope.SerializeWithCachedSizes(&coded);
        }
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        throw std::runtime_error("cannot write the session file " + path);
    }
}

Session readSessionFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot read the session file " + path);
    }
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    ArrayInputStream input(bytes.data(), static_cast<int>(bytes.size()));
    CodedInputStream coded(&input);
    coded.SetTotalBytesLimit(INT32_MAX);
    Session session;
    while (coded.CurrentPosition() < static_cast<int>(bytes.size())) {
        std::uint32_t length = 0;
        // With 4 bytes in the file and a one-byte prefix read, 3 remain: length 3 passes, 4 is
        // refused.
        if (!coded.ReadVarint32(&length) || length > bytes.size() - static_cast<std::size_t>(coded.CurrentPosition())) {
            throw std::runtime_error(path + ": envelope " + std::to_string(session.size() + 1) +
                                     " has a length that runs past the end of the file");
        }
        // The limit stops the parser at this envelope's end; otherwise it would read into the next
        // prefix.
        const auto limit = coded.PushLimit(static_cast<int>(length));
        rtls::inputMessages::OrbenaMessage envelope;
        if (!envelope.ParseFromCodedStream(&coded) || !coded.ConsumedEntireMessage()) {
            throw std::runtime_error(path + ": envelope " + std::to_string(session.size() + 1) + " does not parse");
        }
        coded.PopLimit(limit);
        session.push_back(std::move(envelope));
    }
    return session;
}
