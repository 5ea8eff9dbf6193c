/*
 * Reads and writes the flat beacon record and gives it its two marker styles. encode writes the
 * same five keys that decode requires.
 */
#include "ViewControllers/See Beacons/Old_Beacon.h"

#include "Network/ServerObjects/StrictJson.h"
#include "ViewControllers/See Beacons/BeaconMarkers.h"

namespace palvexa {

Old_Beacon Old_Beacon::decode(const nlohmann::json& object) {
    strict::asObject(object, "beacon");
    Old_Beacon beacon;
    beacon.latValue = strict::asNumber(strict::member(object, "lat"), "lat");
    beacon.lonValue = strict::asNumber(strict::member(object, "lon"), "lon");
    beacon.major = strict::integer(object, "major");
    beacon.minor = strict::integer(object, "minor");
    beacon.levelID = strict::integer(object, "levelID");
    return beacon;
}

nlohmann::ordered_json Old_Beacon::encode() const {
    return {{"lat", latValue}, {"lon", lonValue}, {"major", major}, {"minor", minor}, {"levelID", levelID}};
}

std::shared_ptr<platform::NTMarkerStyle> Old_Beacon::poiStyle() const { return BeaconMarkers::style(30, 9000); }

// The caller's priority is ignored: a selected beacon always gets size 45 and priority 10000,
// against 30 and 9000 otherwise, so it wins the placement over its unselected neighbours.
std::shared_ptr<platform::NTMarkerStyle> Old_Beacon::poiSelectionStyle(std::int32_t) const {
    return BeaconMarkers::style(45, 10000);
}

}  // namespace palvexa
