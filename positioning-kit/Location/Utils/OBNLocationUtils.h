#pragma once
// The accuracy rule every consumer of outdoor GPS fixes applies.
#include "Location/OBNOutdoorLocationOptions.h"
#include "platform/sensors/LocationTypes.h"

class OBNLocationUtils {
public:
    // Without options, or with a minimum of 0, every fix passes; else the fix's horizontal
    // accuracy must be at most the minimum.
    static bool isOutdoorLocationAccurateEnough(const platform::Location& fix,
                                                const OBNOutdoorLocationOptions* options) {
        if (!options || options->minimumOutdoorLocationAccuracy() == 0) return true;
        return fix.horizontalAccuracy <= static_cast<double>(options->minimumOutdoorLocationAccuracy());
    }
};
