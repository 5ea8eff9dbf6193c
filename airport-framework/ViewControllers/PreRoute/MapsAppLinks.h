#pragma once
// Links that hand the outdoor leg to a maps app, built piece by piece: every query value is
// percent-encoded, so an address cannot add parameters and the callback stays one value.
#include <string>

namespace palvexa {

struct MapsAppLinks {
    // The scheme the maps app opens the link with, and the link naming it alone (asks whether the
    // app is installed).
    static constexpr const char* googleMapsScheme = "comgooglemaps-x-callback";
    static std::string googleMapsProbe();

    // The host app's own: the scheme the maps app calls back and the name it shows for the host.
    std::string callbackScheme = "sourceapp";
    std::string sourceName = "MorusaIndoor";

    // The process's settings; a host changes them before the first hand-off.
    static MapsAppLinks& settings();

    // `address` is the outdoor calculator's maps text: its parts joined by "+", percent-encoded.
    // https://maps.apple.com/?daddr=<address>
    static std::string appleMaps(const std::string& address);
    // comgooglemaps-x-callback://?daddr=<address>&x-success=<callbackScheme>://?resume=true&x-source=<sourceName>
    std::string googleMaps(const std::string& address) const;
};

}  // namespace palvexa
