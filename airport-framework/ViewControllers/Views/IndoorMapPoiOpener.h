#pragma once
// What the widgets ask of the map screen: opening a POI's card as a marker tap would. The map
// screen implements it; a widget on any other screen finds no opener and offers no way to the POI.
#include <cstdint>
#include <string>

namespace platform {
class NTMarker;
}

namespace palvexa {

class IndoorMapPoiOpener {
public:
    virtual ~IndoorMapPoiOpener() = default;
    // `origin` names what asked, for the analytics ("notification" for the geofence banner).
    virtual void poiClicked(std::int64_t id, platform::NTMarker* marker, const std::string& origin) = 0;
};

}  // namespace palvexa
