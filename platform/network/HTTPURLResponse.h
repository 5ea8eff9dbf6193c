#pragma once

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

    std::optional<std::string> value(const std::string& headerField) const { return headerFields.value(headerField); }
};

}  // namespace platform
