/*
 * Builds a link only once a host, the airport code and both coordinates have passed their checks;
 * otherwise the caller gets none. The host app then selects the path, and linkNumberText writes
 * the fractional values so that they read back unchanged.
 */
#include "Common/SharedPositionAddress.h"

#include <charconv>
#include <cmath>

#include "Common/IcaoCode.h"
#include "Common/SharedLinkSettings.h"
#include "platform/network/URLComponents.h"

namespace palvexa {
namespace {

bool isDegrees(double value, double limit) { return std::isfinite(value) && std::abs(value) <= limit; }

}  // namespace

std::string linkNumberText(double value) {
    char buffer[64];
    const double magnitude = std::abs(value);
    // Zero is kept out of the small-number branch, so it becomes "0.0" and not an exponent form.
    const bool exponent = magnitude != 0 && (magnitude < 1e-4 || magnitude >= 1e16);
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value,
                                            exponent ? std::chars_format::scientific : std::chars_format::fixed);
    std::string text(buffer, error == std::errc() ? end : buffer);
    // 2 comes out of to_chars as "2" and gains ".0"; the finite check keeps "nan" from becoming
    // "nan.0".
    if (std::isfinite(value) && !exponent && text.find('.') == std::string::npos) text += ".0";
    return text;
}

std::optional<std::string> sharedPositionAddress(const SharedPosition& position, const std::string& hostAppIdentifier) {
    const auto hosts = SharedLinkSettings::current().allowedHosts;
    // Only the first host is used for writing, however many are allowed.
    if (hosts.empty() || hosts.front().empty()) return std::nullopt;
    if (!isIcaoCode(position.icao) || !isDegrees(position.lon, 180) || !isDegrees(position.lat, 90)) {
        return std::nullopt;
    }
    const std::string ending = SharedLinkSettings::endingFor(hostAppIdentifier);
    platform::URLComponents link;
    link.host = hosts.front();
    // Own apps get two segments, pages/sharedLocation; others get position alone.
    link.pathSegments = ending == SharedLinkSettings::ownAppsEnding ? std::vector<std::string>{"pages", ending}
                                                                    : std::vector<std::string>{ending};
    link.queryItems = {{"icao", position.icao},
                       {"lon", linkNumberText(position.lon)},
                       {"lat", linkNumberText(position.lat)},
                       {"lid", std::to_string(position.levelId)},
                       {"bid", std::to_string(position.buildingId)},
                       {"tsd", linkNumberText(position.timeStamp)}};
    return link.string();
}

}  // namespace palvexa
