#pragma once
// Why a read-API call failed, as its completion learns it.
#include <cstdint>
#include <string>

namespace palvexa {

struct ReadApiFailure {
    enum class Kind {
        badAddress,  // the call's values cannot make its address; nothing was sent
        transport,   // no HTTP answer: `code` is the URL error's code
        status,      // an HTTP answer other than 200, or one without a body: `code` is its status
        decoding,    // a 200 answer that does not read as the call's answer
    };

    Kind kind = Kind::transport;
    std::int64_t code = 0;
    std::string detail;  // the URL error's or the decoder's text

    static ReadApiFailure badAddress() { return {Kind::badAddress, 0, {}}; }
    static ReadApiFailure transport(std::int64_t urlErrorCode, std::string detail) {
        return {Kind::transport, urlErrorCode, std::move(detail)};
    }
    static ReadApiFailure status(std::int64_t httpStatus) { return {Kind::status, httpStatus, {}}; }
    static ReadApiFailure decoding(std::string detail) { return {Kind::decoding, 0, std::move(detail)}; }

    // One line for logs and failure reports.
    std::string description() const;

    bool operator==(const ReadApiFailure&) const = default;
};

}  // namespace palvexa
