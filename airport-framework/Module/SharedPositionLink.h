#pragma once
// A shared-position link handed to the host app, checked before any screen opens for it.
#include <optional>
#include <string>
#include <vector>

#include "platform/network/URLComponents.h"

namespace palvexa {

struct SharedPositionLink {
    std::string icao;  // upper-cased
    std::vector<platform::URLQueryItem> queryItems;

    // Nothing unless the address is https on an allowed host, written with no user information or
    // backslash before its path, its last path segment is the ending for this host app
    // ("sharedLocation" for the operator's own apps, "position" for others), no query item name
    // repeats, "lon" and "lat" are finite degrees in range, and "icao" is an airport code.
    static std::optional<SharedPositionLink> read(const std::string& address, const std::string& hostAppIdentifier);
};

}  // namespace palvexa
