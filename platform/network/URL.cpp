/*
 * Parses addresses with libcurl's URL parser and keeps the given text beside the parsed path.
 * URL::fromString succeeds only when splitURL does, and lastPathComponent works on the parsed
 * path, so a query or fragment never ends up in the name. redactedURLText scans the text itself
 * and so also works on text the parser refuses.
 */
#include "platform/network/URL.h"

#include "platform/network/URLParts.h"

#include <curl/curl.h>

#include <algorithm>
#include <memory>

namespace platform {

namespace detail {

namespace {

struct UrlHandleDeleter {
    void operator()(CURLU* handle) const { curl_url_cleanup(handle); }
};

std::optional<std::string> part(CURLU* handle, CURLUPart which) {
    char* text = nullptr;
    if (curl_url_get(handle, which, &text, 0) != CURLUE_OK) return std::nullopt;
    // libcurl allocated this text, so it is copied and then released with curl_free.
    std::string copy(text);
    curl_free(text);
    return copy;
}

}  // namespace

std::optional<URLParts> splitURL(const std::string& text) {
    std::unique_ptr<CURLU, UrlHandleDeleter> handle(curl_url());
    // No default scheme is asked for, so text without one is refused.
    if (!handle || curl_url_set(handle.get(), CURLUPART_URL, text.c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK) {
        return std::nullopt;
    }
    const auto scheme = part(handle.get(), CURLUPART_SCHEME);
    const auto host = part(handle.get(), CURLUPART_HOST);
    if (!scheme || !host || host->empty()) return std::nullopt;
    return URLParts{*scheme, *host, part(handle.get(), CURLUPART_PORT),
                    part(handle.get(), CURLUPART_PATH).value_or("/"), part(handle.get(), CURLUPART_QUERY)};
}

}  // namespace detail

std::string redactedURLText(const std::string& text) {
    const auto colon = text.find(':');
    if (colon == std::string::npos) return text;
    // The authority follows the scheme's slashes and runs to the path, query or fragment; its
    // user information ends at its last '@', which also covers any '@' inside a password.
    const auto authority = text.find_first_not_of('/', colon + 1);
    if (authority == std::string::npos) return text;
    const auto authorityEnd = std::min(text.find_first_of("/?#", authority), text.size());
    const auto at = text.rfind('@', authorityEnd == 0 ? 0 : authorityEnd - 1);
    if (at == std::string::npos || at < authority) return text;
    return text.substr(0, authority) + "<redacted>" + text.substr(at);
}

std::optional<URL> URL::fromString(const std::string& text) {
    const auto parts = detail::splitURL(text);
    if (!parts) return std::nullopt;
    URL url;
    url.text_ = text;
    url.path_ = parts->path;
    return url;
}

std::string URL::lastPathComponent() const {
    const auto slash = path_.find_last_of('/');
    // The path is not decoded, so "/a/b%20c" gives "b%20c".
    return slash == std::string::npos ? path_ : path_.substr(slash + 1);
}

}  // namespace platform
