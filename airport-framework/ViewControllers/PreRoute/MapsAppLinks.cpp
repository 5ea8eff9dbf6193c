/*
 * Turns the outdoor address text into links for Apple Maps or Google Maps: both builders first
 * decode the text to plain words, then let URLComponents encode it once as a query value, so
 * escapes are not doubled.
 */
#include "ViewControllers/PreRoute/MapsAppLinks.h"

#include <algorithm>

#include "platform/network/URLComponents.h"

namespace palvexa {

namespace {

// The address as the maps app reads it: "+" joins words, escapes stand for their bytes.
std::string plainAddress(std::string address) {
    // Plus signs must go before decoding, so that an escaped one survives: "A+B%2BC" becomes "A
    // B%2BC" and then "A B+C". Text that fails to decode gives an empty address.
    std::replace(address.begin(), address.end(), '+', ' ');
    return platform::percentDecode(address).value_or("");
}

}  // namespace

std::string MapsAppLinks::googleMapsProbe() { return std::string(googleMapsScheme) + "://"; }

MapsAppLinks& MapsAppLinks::settings() {
    static MapsAppLinks links;
    return links;
}

std::string MapsAppLinks::appleMaps(const std::string& address) {
    platform::URLComponents link;
    link.scheme = "https";
    link.host = "maps.apple.com";
    link.pathSegments = {""};
    link.queryItems = {{"daddr", plainAddress(address)}};
    return link.string();
}

std::string MapsAppLinks::googleMaps(const std::string& address) const {
    platform::URLComponents callback;
    callback.scheme = callbackScheme;
    callback.queryItems = {{"resume", "true"}};
    platform::URLComponents link;
    link.scheme = googleMapsScheme;
    link.queryItems = {{"daddr", plainAddress(address)}, {"x-success", callback.string()}, {"x-source", sourceName}};
    return link.string();
}

}  // namespace palvexa
