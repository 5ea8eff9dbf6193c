#pragma once
// Options for crossing between indoor and outdoor positioning.
struct OBNIndoorOutdoorTransitionsOptions {
    bool shouldUseGPSLocationToImproveIndoorTransitions = false;
};
