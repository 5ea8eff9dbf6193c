/*
 * Turns a brand text into an address, either as it stands or as a path appended to the operator's
 * site, and narrows it to https for images.
 */
#include "ViewControllers/Shared/BrandAddress.h"

#include "platform/foundation/URLOpener.h"
#include "platform/network/URLComponents.h"

namespace palvexa {

std::optional<platform::URL> brandAddress(const std::string& text, const std::string& operatorSite) {
    if (text.rfind("http", 0) == 0) return platform::URL::fromString(text);
    auto site = platform::URLComponents::fromString(operatorSite);
    if (!site) return std::nullopt;
    // Each piece of the path becomes one segment; "." and ".." name no place of their own.
    std::size_t start = 0;
    // The bound includes the text's end, so a trailing slash yields one last empty piece, which is
    // skipped: "a//../b/" appends just "a" and "b".
    while (start <= text.size()) {
        const auto slash = text.find('/', start);
        const auto piece = text.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (!piece.empty() && piece != "." && piece != "..") site->pathSegments.push_back(piece);
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return platform::URL::fromString(site->string());
}

std::optional<platform::URL> brandImageAddress(const std::string& text, const std::string& operatorSite) {
    auto address = brandAddress(text, operatorSite);
    // Checked on the finished address, so a relative text on an http operator site gives no image
    // either.
    if (!address || platform::urlScheme(address->absoluteString()) != "https") return std::nullopt;
    return address;
}

}  // namespace palvexa
