#pragma once
// What the location service does when the app's location manager reports a region of the outdoor
// transition entered: a local notification inviting the user to go on indoors.
#include "platform/sensors/LocationManager.h"

namespace palvexa {

struct OutdoorRegionEntry {
    // Acts only on the saved transition's own regions; any other region is left as it is.
    static void didEnterRegion(platform::LocationManager& manager, const platform::CircularRegion& region);
    // Stops every region the manager monitors.
    static void stopAllRegionMonitoring(platform::LocationManager& manager);
};

}  // namespace palvexa
