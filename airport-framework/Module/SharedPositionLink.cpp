#include "Module/SharedPositionLink.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <set>
#include <string_view>

#include "Common/IcaoCode.h"
#include "Common/SharedLinkSettings.h"
#include "platform/foundation/Numbers.h"

namespace palvexa {
namespace {

std::string lowerCased(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

std::string upperCased(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
    return text;
}

bool isAllowedHost(const std::string& host) {
    const auto allowed = SharedLinkSettings::current().allowedHosts;
    return std::any_of(allowed.begin(), allowed.end(),
                       [&](const std::string& entry) { return lowerCased(entry) == lowerCased(host); });
}

// The authority as written, up to the path, query or fragment. A browser reads a backslash there as
// the start of the path, and user information puts the host after the "@": either way the host read
// here could differ from the one a browser opens.
bool hasPlainAuthority(std::string_view address) {
    const auto start = address.find("://");
    if (start == std::string_view::npos) return false;
    address.remove_prefix(start + 3);
    const auto authority = address.substr(0, address.find_first_of("/?#"));
    return authority.find_first_of("\\@") == std::string_view::npos;
}

// The whole list goes on to the host, so an item checked here must be the only one of its name.
bool namesEachItemOnce(const std::vector<platform::URLQueryItem>& items) {
    std::set<std::string> names;
    return std::ranges::all_of(items, [&](const auto& item) { return names.insert(item.name).second; });
}

bool holdsDegrees(const platform::URLComponents& link, const char* name, double limit) {
    const auto text = link.queryValue(name);
    if (!text) return false;
    const auto degrees = platform::numbers::parseDouble(*text);
    return degrees && std::isfinite(*degrees) && std::abs(*degrees) <= limit;
}

}  // namespace

std::optional<SharedPositionLink> SharedPositionLink::read(const std::string& address,
                                                           const std::string& hostAppIdentifier) {
    if (!hasPlainAuthority(address)) return std::nullopt;
    const auto link = platform::URLComponents::fromString(address);
    if (!link || lowerCased(link->scheme) != "https" || !isAllowedHost(link->host)) return std::nullopt;
    const std::string ending = SharedLinkSettings::endingFor(hostAppIdentifier);
    if (link->pathSegments.empty() || link->pathSegments.back() != ending) return std::nullopt;
    if (link->queryItems.empty() || !namesEachItemOnce(link->queryItems)) return std::nullopt;
    if (!holdsDegrees(*link, "lon", 180.0) || !holdsDegrees(*link, "lat", 90.0)) return std::nullopt;
    const auto icao = link->queryValue("icao");
    if (!icao) return std::nullopt;
    auto code = upperCased(*icao);
    if (!isIcaoCode(code)) return std::nullopt;
    return SharedPositionLink{std::move(code), link->queryItems};
}

}  // namespace palvexa
