/*
 * Tests a point against the buildings' outer rings in ascending id order and stops at the first
 * hit, so where outlines overlap the lowest id wins.
 */
#include "Model/BuildingOutlines.h"

namespace palvexa {

bool outlineContains(const platform::NTMultiPolygonGeometry& outline, double lon, double lat) {
    for (int i = 0; i < outline.getGeometryCount(); ++i) {
        const auto polygon = outline.getGeometry(i);
        // Holes do not count: a courtyard is still the building's.
        if (polygon && platform::ringContains(polygon->getPoses(), lon, lat)) return true;
    }
    return false;
}

std::optional<std::int64_t> buildingContainingPoint(const BuildingOutlines& outlines, double lon, double lat) {
    for (const auto& [idBuilding, outline] : outlines) {
        // An entry with a null outline is passed over.
        if (outline && outlineContains(*outline, lon, lat)) return idBuilding;
    }
    return std::nullopt;
}

}  // namespace palvexa
