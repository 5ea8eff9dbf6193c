#pragma once
// Where a route meets the map: the building and level it starts in, and the level it first reaches
// in a building.
#include <cstdint>
#include <optional>

#include "Model/Route/Route.h"

namespace palvexa {

// The start of the route's first step that has points.
std::optional<PointInRoute> firstPointInRoute(const Route& route);
// The level of the route's first step in that building; none when the route never enters it.
std::optional<std::int64_t> defaultLevel(const Route& route, std::int64_t building);

}  // namespace palvexa
