#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Percent-encodes every byte outside the unreserved set (letters, digits, "-", ".", "_", "~"), so an
// outside value stays one path segment and cannot add segments, a query or a fragment.
std::string percentEncode(std::string_view text);
// The same, leaving also the bytes of `alsoAllowed` as they are.
std::string percentEncode(std::string_view text, std::string_view alsoAllowed);
// "%XX" escapes back to bytes; nothing when an escape is cut short or not hexadecimal.
std::optional<std::string> percentDecode(std::string_view text);

struct URLQueryItem {
    std::string name;
    std::optional<std::string> value;  // nothing: the item has no "="

    bool operator==(const URLQueryItem&) const = default;
};

// An http(s) address taken apart into its pieces, or put together from them. Pieces hold plain
// (decoded) text; string() encodes each one, so values from outside cannot change the address's shape.
struct URLComponents {
    std::string scheme = "https";
    std::string host;
    std::optional<int> port;
    std::vector<std::string> pathSegments;
    std::vector<URLQueryItem> queryItems;

    // Nothing when the text is not an absolute address with a host, or holds a broken escape.
    static std::optional<URLComponents> fromString(const std::string& text);

    // The value of the first query item with this name.
    std::optional<std::string> queryValue(std::string_view name) const;

    // scheme://host[:port]/segment/...[?name=value&...]; no "?" when there are no items.
    std::string string() const;
};

}  // namespace platform
