/*
 * Takes an address apart into decoded pieces and builds one from such pieces. fromString splits
 * the path and query at their separators and decodes only then, so an encoded '/' or '&' stays
 * inside its piece; string() encodes before joining, which keeps it there on the way back. The
 * round trip is not exact: empty path segments, user information and a fragment are dropped, and
 * escapes are rewritten in one form.
 */
#include "platform/network/URLComponents.h"

#include "platform/network/URLParts.h"

namespace platform {

namespace {

bool isUnreserved(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Gives one piece more than there are separators: "a//b" gives "a", "" and "b", and empty text
// gives one empty piece. The pieces are views, so the text must outlive them.
std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    while (true) {
        const auto end = text.find(separator, start);
        pieces.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) return pieces;
        start = end + 1;
    }
}

}  // namespace

std::string percentEncode(std::string_view text) { return percentEncode(text, {}); }

std::string percentEncode(std::string_view text, std::string_view alsoAllowed) {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (const char byte : text) {
        const auto c = static_cast<unsigned char>(byte);
        if (isUnreserved(c) || alsoAllowed.find(byte) != std::string_view::npos) {
            out.push_back(byte);
        } else {
            out.push_back('%');
            // The byte 0xE9 becomes "%E9": its high four bits pick 'E' and its low four '9'. The
            // unsigned copy keeps the index from going negative.
            out.push_back(digits[c >> 4]);
            out.push_back(digits[c & 0x0F]);
        }
    }
    return out;
}

std::optional<std::string> percentDecode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Only '%' is special here; a '+' stays a plus and does not become a space.
        if (text[i] != '%') {
            out.push_back(text[i]);
            continue;
        }
        // Both digits must exist: in "a%4" i is 1 and the size 3, so the escape is cut short.
        if (i + 2 >= text.size()) return std::nullopt;
        const int high = hexValue(text[i + 1]);
        const int low = hexValue(text[i + 2]);
        if (high < 0 || low < 0) return std::nullopt;
        out.push_back(static_cast<char>(high * 16 + low));
        i += 2;
    }
    return out;
}

std::optional<URLComponents> URLComponents::fromString(const std::string& text) {
    const auto parts = detail::splitURL(text);
    if (!parts) return std::nullopt;
    URLComponents components;
    components.scheme = parts->scheme;
    components.host = parts->host;
    // The parser accepts only decimal ports up to 65535, so the number fits an int.
    if (parts->port) components.port = std::stoi(*parts->port);

    const std::string& path = parts->path;
    // The leading '/' is skipped and empty pieces are passed over, so "/a//b/" gives "a" and "b".
    for (const auto segment : split(std::string_view(path).substr(path.empty() ? 0 : 1), '/')) {
        if (segment.empty()) continue;
        auto decoded = percentDecode(segment);
        if (!decoded) return std::nullopt;
        components.pathSegments.push_back(std::move(*decoded));
    }
    if (const auto& query = parts->query; query && !query->empty()) {
        for (const auto item : split(*query, '&')) {
            // Only the first '=' separates: "a=b=c" has the value "b=c". "a=" has an empty value,
            // while "a" has none, and string() keeps that difference.
            const auto equals = item.find('=');
            auto name = percentDecode(item.substr(0, equals));
            std::optional<std::string> value;
            if (equals != std::string_view::npos) {
                value = percentDecode(item.substr(equals + 1));
                if (!value) return std::nullopt;
            }
            if (!name) return std::nullopt;
            components.queryItems.push_back({std::move(*name), std::move(value)});
        }
    }
    return components;
}

std::optional<std::string> URLComponents::queryValue(std::string_view name) const {
    for (const auto& item : queryItems) {
        // An item without '=' gives nothing, just like a missing name; queryItems tells the two
        // apart.
        if (item.name == name) return item.value;
    }
    return std::nullopt;
}

std::string URLComponents::string() const {
    std::string text = scheme + "://" + host;
    if (port) text += ":" + std::to_string(*port);
    for (const auto& segment : pathSegments) text += "/" + percentEncode(segment);
    for (std::size_t i = 0; i < queryItems.size(); ++i) {
        text += i == 0 ? "?" : "&";
        text += percentEncode(queryItems[i].name);
        if (queryItems[i].value) text += "=" + percentEncode(*queryItems[i].value);
    }
    return text;
}

}  // namespace platform
