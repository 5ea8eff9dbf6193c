#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/network/HTTPHeaderFields.h"
#include "platform/network/URL.h"

namespace platform {

// The head of an HTTP answer: final address (after redirects), status and header fields.
struct HTTPURLResponse {
    URL url;
    int statusCode = 0;
    HTTPHeaderFields headerFields;
    // The declared body length, or -1 when the server did not declare one.
    std::int64_t expectedContentLength = -1;

    std::optional<std::string> value(const std::string& headerField) const { return headerFields.value(headerField); }
};

}  // namespace platform
