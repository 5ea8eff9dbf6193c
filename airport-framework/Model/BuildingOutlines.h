#pragma once
// The open airport's building outlines, as the data manager reads them from the stored buildings, and
// which of them holds a WGS84 point.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>

#include "platform/map/NTGeometry.h"

namespace palvexa {

// Keyed by the airport building id's value, as the data manager holds them.
using BuildingOutlines = std::map<std::int64_t, std::shared_ptr<platform::NTMultiPolygonGeometry>>;

// Whether an outer ring of the outline holds the point (x longitude, y latitude); holes are ignored.
bool outlineContains(const platform::NTMultiPolygonGeometry& outline, double lon, double lat);

// The id of the first building (by id) whose outline holds the point.
std::optional<std::int64_t> buildingContainingPoint(const BuildingOutlines& outlines, double lon, double lat);

}  // namespace palvexa
