/*
 * Byte-by-byte string helpers that share no state: two produce encoded text, one joins parts and
 * two only answer yes or no. Links go through a local encoder that is told which extra characters
 * to let through, because a path segment and a query allow different ones. An empty string or
 * false stands for rejection.
 */
#include "NetworkRest/WKRPath.h"

#include <cctype>

#include "platform/network/URLComponents.h"

namespace {

bool isUnreserved(unsigned char c) { return std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~'; }

bool isHexDigit(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

// With keepEscapes a "%" passes only when two hex digits follow it: "%2F" stays as it is instead
// of becoming "%252F", while "5%" becomes "5%25".
std::string encodeKeeping(const std::string& text, const std::string& alsoAllowed, bool keepEscapes) {
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        auto c = static_cast<unsigned char>(text[i]);
        bool escape =
            keepEscapes && c == '%' && i + 2 < text.size() && isHexDigit(text[i + 1]) && isHexDigit(text[i + 2]);
        if (isUnreserved(c) || alsoAllowed.find(static_cast<char>(c)) != std::string::npos || escape) {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            // The high half of the byte comes first: a space, 0x20, gives "%20".
            out.push_back(digits[c >> 4]);
            out.push_back(digits[c & 0x0F]);
        }
    }
    return out;
}

}  // namespace

std::string WKRJoinPath(const std::vector<std::string>& parts) {
    std::string joined;
    for (size_t i = 0; i < parts.size(); ++i) {
        std::string part = parts[i];
        // Only the first part keeps its leading slashes, so a rooted path stays rooted: {"/a/",
        // "/b/", "", "c"} gives "/a/b/c".
        if (i > 0) {
            size_t first = part.find_first_not_of('/');
            part = first == std::string::npos ? "" : part.substr(first);
        }
        while (!part.empty() && part.back() == '/') part.pop_back();
        if (part.empty()) continue;
        if (!joined.empty()) joined.push_back('/');
        joined += part;
    }
    return joined;
}

std::string WKRPercentEncode(const std::string& text) { return platform::percentEncode(text); }

std::string WKRSafeRelativePath(const std::string& link) {
    for (unsigned char c : link) {
        if (c < 0x20 || c == 0x7f) return "";
    }
    if (link.find("://") != std::string::npos || link.starts_with("//")) return "";
    size_t question = link.find('?');
    std::string path = link.substr(0, question);
    std::string encoded;
    size_t start = 0;
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        if (slash == std::string::npos) slash = path.size();
        std::string segment = path.substr(start, slash - start);
        // The whole segment is compared, so "a/../b" is rejected while "a..b" passes.
        if (segment == "..") return "";
        encoded += encodeKeeping(segment, "!$&'()*+,;=:@", true);
        if (slash < path.size()) encoded.push_back('/');
        start = slash + 1;
    }
    // The query may also hold "/" and "?" unencoded: "a b?x=1/2" gives "a%20b?x=1/2".
    if (question != std::string::npos)
        encoded += "?" + encodeKeeping(link.substr(question + 1), "!$&'()*+,;=:@/?", true);
    return encoded;
}

bool WKRIsDigitsOnly(const std::string& text) {
    if (text.empty()) return false;
    for (unsigned char c : text) {
        if (!std::isdigit(c)) return false;
    }
    return true;
}

bool WKRIsSafeFileName(const std::string& name) {
    if (name.empty() || name.front() == '.') return false;
    for (unsigned char c : name) {
        if (!std::isalnum(c) && c != '.' && c != '-' && c != '_') return false;
    }
    return true;
}
