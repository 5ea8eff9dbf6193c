#pragma once

// Envelopes that once took a set down, kept so every way into the engine checks them.

#include <vector>

#include "Messages.pb.h"

// A set whose path runs from (5, 30) to (40, 1e30) on floor 2, far off any map.
rtls::inputMessages::OrbenaMessage setWithFarOffPath();

// A switch to vehicle visual odometry, then an initial pose on floor 99, which no sample
// building has. Sent after a set that heard the building, the sets that follow once
// smoothed the standing vehicle's estimate onto that floor.
std::vector<rtls::inputMessages::OrbenaMessage> standingVehicleOnAnUnknownFloor();
