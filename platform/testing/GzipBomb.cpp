#include <zlib.h>

#include <algorithm>
#include <stdexcept>
#include <string>

#include "platform/testing/TestServer.h"

namespace platform {

namespace {

// The gzip stream of `size` zero bytes, deflated piece by piece so the zeros never sit in memory.
std::string gzipOfZeros(std::size_t size) {
    z_stream stream{};
    // 15 window bits plus 16: a gzip wrapper instead of a zlib one.
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY) != Z_OK) {
        throw std::runtime_error("test server: zlib cannot start a gzip stream");
    }
    static const std::string zeros(1 << 20, '\0');
    std::string compressed;
    char buffer[1 << 16];
    std::size_t left = size;
    int flush = Z_NO_FLUSH;
    do {
        const std::size_t piece = std::min(left, zeros.size());
        left -= piece;
        flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zeros.data()));
        stream.avail_in = static_cast<uInt>(piece);
        do {
            stream.next_out = reinterpret_cast<Bytef*>(buffer);
            stream.avail_out = sizeof buffer;
            deflate(&stream, flush);
            compressed.append(buffer, sizeof buffer - stream.avail_out);
        } while (stream.avail_out == 0);
    } while (flush != Z_FINISH);
    deflateEnd(&stream);
    return compressed;
}

}  // namespace

ScriptedAnswer ScriptedAnswer::gzipBomb(std::size_t decodedSize) {
    return ScriptedAnswer(200, gzipOfZeros(decodedSize)).withHeader("Content-Encoding", "gzip");
}

}  // namespace platform
