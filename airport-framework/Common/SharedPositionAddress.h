#pragma once
// The shared-position link as the share box and the settings list write it: https on the first host
// of the shared-link allow-list, this host app's path word, and the place as query items.
#include <cstdint>
#include <optional>
#include <string>

namespace palvexa {

struct SharedPosition {
    std::string icao;  // the airport open in the map
    double lon = 0;
    double lat = 0;
    std::int64_t levelId = 0;     // 0: none
    std::int64_t buildingId = 0;  // 0: none
    double timeStamp = 0;         // seconds since 1970 when the link is written
};

// "https://<host>/pages/sharedLocation" for the operator's own apps, "https://<host>/position" for
// others, then "icao", "lon", "lat", "lid", "bid" and "tsd", each value percent-encoded. None when
// the module would not open the link: no allowed host, no airport code, or degrees out of range.
std::optional<std::string> sharedPositionAddress(const SharedPosition& position, const std::string& hostAppIdentifier);

// The shortest text that reads back as the same double, with a fraction in plain notation ("2.0")
// and an exponent below 0.0001 and from 10^16 on ("5e-05").
std::string linkNumberText(double value);

}  // namespace palvexa
