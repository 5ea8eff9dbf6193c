#pragma once
// An absolute address split by libcurl's parser; shared by URL and URLComponents.
#include <optional>
#include <string>

namespace platform::detail {

struct URLParts {
    std::string scheme;
    std::string host;
    std::optional<std::string> port;
    std::string path = "/";  // still percent-encoded
    std::optional<std::string> query;
};

// Nothing when the text is not a well-formed absolute address with a host.
std::optional<URLParts> splitURL(const std::string& text);

}  // namespace platform::detail
