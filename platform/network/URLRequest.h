#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/network/HTTPHeaderFields.h"
#include "platform/network/URL.h"

namespace platform {

using Data = std::vector<std::uint8_t>;

// Whether a request may be answered from a local cache. This layer keeps no cache, so every
// request goes to the network; the policy is kept for callers that set or read it.
enum class URLRequestCachePolicy {
    useProtocolCachePolicy = 0,
    reloadIgnoringLocalCacheData = 1,
};

// One HTTP request: address, method, header fields, body, the idle timeout, an optional limit for
// the whole exchange and the most answer bytes it accepts.
struct URLRequest {
    static constexpr double kDefaultTimeoutSeconds = 60.0;

    explicit URLRequest(URL url, URLRequestCachePolicy cachePolicy = URLRequestCachePolicy::useProtocolCachePolicy,
                        double timeoutInterval = kDefaultTimeoutSeconds)
        : url(std::move(url)), cachePolicy(cachePolicy), timeoutInterval(timeoutInterval) {}

    URL url;
    URLRequestCachePolicy cachePolicy;
    // Seconds a request may wait for data before failing with timedOut; 0 or less means 60.
    double timeoutInterval;
    // Seconds the whole exchange may take, however steadily data arrives; 0 or less means no limit.
    double totalTimeoutInterval = 0;
    // Most answer body bytes, counted after decompression; a longer answer fails with
    // dataLengthExceedsMaximum. Unset: the session's limit for the kind of task.
    std::optional<std::int64_t> maximumBodyBytes;
    std::string httpMethod = "GET";
    HTTPHeaderFields headerFields;
    std::optional<Data> httpBody;

    // A whole-exchange limit for a download of up to `maximumBytes`: its time at a slow but working
    // link (128 KiB/s) plus `setupSeconds`. Large downloads pair it with the idle timeout, so a
    // stalled answer fails soon, a trickling one in the end, and a large one is never cut.
    static double wholeTransferLimitFor(std::int64_t maximumBytes, double setupSeconds);

    void setValue(const std::string& value, const std::string& headerField) { headerFields.set(headerField, value); }
    std::optional<std::string> value(const std::string& headerField) const { return headerFields.value(headerField); }

    // A one-line text for logs: method, address and header fields, with the address's user
    // information and the Authorization value redacted.
    std::string description() const;
};

}  // namespace platform
