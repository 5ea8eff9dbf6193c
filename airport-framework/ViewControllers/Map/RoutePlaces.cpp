/*
 * Both searches walk stretches and their steps in route order and stop at the first match; a route
 * without steps gives no value.
 */
#include "ViewControllers/Map/RoutePlaces.h"

namespace palvexa {

std::optional<PointInRoute> firstPointInRoute(const Route& route) {
    for (const auto& stretch : route.stretchs) {
        for (const auto& step : stretch.steps) {
            if (step.geometry.points.empty()) continue;
            PointInRoute start;
            start.pos = step.geometry.points.front();
            start.stepIndex = step.index;
            start.stretchIndex = step.stretchIndex;
            start.buildID = step.geometry.buildingID;
            start.levelID = step.geometry.levelID;
            return start;
        }
    }
    return std::nullopt;
}

std::optional<std::int64_t> defaultLevel(const Route& route, std::int64_t building) {
    for (const auto& stretch : route.stretchs) {
        for (const auto& step : stretch.steps) {
            // Points are not looked at: a step in this building with no points still decides the
            // level, though firstPointInRoute would pass over it.
            if (step.geometry.buildingID == building) return step.geometry.levelID;
        }
    }
    return std::nullopt;
}

}  // namespace palvexa
