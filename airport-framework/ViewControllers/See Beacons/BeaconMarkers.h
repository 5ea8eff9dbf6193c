#pragma once
// The beacon marker style (the framework's "beacon_icon" at 60 by 60 pixels, centred on the
// position) and the metadata the beacon layer's listener shows.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/map/NTStyles.h"
#include "platform/map/NTVariant.h"

namespace palvexa {

namespace BeaconMarkers {
inline constexpr const char* kMajorKey = "major";
inline constexpr const char* kMinorKey = "minor";
inline constexpr const char* kLastListenedKey = "last_listened";

std::shared_ptr<platform::NTMarkerStyle> style(float size, int placementPriority);
}  // namespace BeaconMarkers

}  // namespace palvexa
