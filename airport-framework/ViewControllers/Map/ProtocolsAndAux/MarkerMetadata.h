#pragma once
// What every POI and element-point marker carries: its kind ("Poi" or "Plc") and its id.
#include <cstdint>

#include "platform/map/NTVectorElements.h"

namespace palvexa {

inline constexpr const char* kMarkerTypeKey = "type";
inline constexpr const char* kMarkerIdKey = "idPoint";
inline constexpr const char* kPoiType = "Poi";
inline constexpr const char* kPlcType = "Plc";

void tagMarker(platform::NTVectorElement& marker, const char* type, std::int64_t id);
// The kind and id, the only metadata a marker of the layer has.
void copyMarkerMetadata(const platform::NTVectorElement& from, platform::NTVectorElement& to);

}  // namespace palvexa
