#include "Module/SharedPositionLink.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "Common/IcaoCode.h"
#include "Common/ReadApiSettings.h"
#include "Module/SharedLinkSettings.h"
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

bool isOwnApp(const std::string& hostAppIdentifier) {
    const auto own = ReadApiSettings::current().productionApps;
    return std::find(own.begin(), own.end(), hostAppIdentifier) != own.end();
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
    const auto link = platform::URLComponents::fromString(address);
    if (!link || lowerCased(link->scheme) != "https" || !isAllowedHost(link->host)) return std::nullopt;
    const std::string ending = isOwnApp(hostAppIdentifier) ? ownAppsEnding : otherAppsEnding;
    if (link->pathSegments.empty() || link->pathSegments.back() != ending) return std::nullopt;
    if (link->queryItems.empty()) return std::nullopt;
    if (!holdsDegrees(*link, "lon", 180.0) || !holdsDegrees(*link, "lat", 90.0)) return std::nullopt;
    const auto icao = link->queryValue("icao");
    if (!icao) return std::nullopt;
    auto code = upperCased(*icao);
    if (!isIcaoCode(code)) return std::nullopt;
    return SharedPositionLink{std::move(code), link->queryItems};
}

}  // namespace palvexa
