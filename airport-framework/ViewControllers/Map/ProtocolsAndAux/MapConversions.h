#pragma once
// Small conversions between the map kit, the interface kit and stored values.
#include <cstdint>

#include "platform/map/NTColor.h"
#include "platform/map/NTGeometry.h"
#include "platform/map/NTMapBounds.h"
#include "platform/ui/Color.h"

namespace palvexa {

platform::NTColor toNTColor(const platform::ui::Color& color);

// Whether the longitude and latitude lie inside the geometry's outer ring (even-odd rule, in the
// ring's own coordinates); false for fewer than three corners.
bool contain(const platform::NTPolygonGeometry& geometry, double lon, double lat);

// The whole main screen in pixels.
platform::NTScreenBounds fullScreenBounds();

// A stored priority as the kit's placement priority: values beyond its range are clamped, so a huge
// priority still wins and a hugely negative one still loses.
int placementPriority(std::int64_t storedPriority);

}  // namespace palvexa
