#include "platform/network/URLRequest.h"

#include <algorithm>

namespace platform {

namespace {

// Header fields as text for logs; values of Authorization fields are replaced by a marker.
std::string redactedHeaderText(const HTTPHeaderFields& fields) {
    std::string text = "{";
    bool first = true;
    for (const auto& [name, value] : fields.fields()) {
        if (!first) text += ", ";
        first = false;
        // Credentials never reach a log, whatever sink the host installs.
        const bool secret = HTTPHeaderFields::sameName(name, "Authorization");
        text += name + ": " + (secret ? std::string("<redacted>") : value);
    }
    return text + "}";
}

}  // namespace

std::string URLRequest::description() const {
    std::string text = httpMethod + " " + url.redactedString() + " " + redactedHeaderText(headerFields);
    if (httpBody) text += " body " + std::to_string(httpBody->size()) + " bytes";
    return text;
}

double URLRequest::wholeTransferLimitFor(std::int64_t maximumBytes, double setupSeconds) {
    constexpr double kSlowestBytesPerSecond = 128 * 1024;
    return setupSeconds + static_cast<double>(std::max<std::int64_t>(maximumBytes, 0)) / kSlowestBytesPerSecond;
}

}  // namespace platform
