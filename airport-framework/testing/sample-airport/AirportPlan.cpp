/*
 * Lays out three buildings in the first terminal's metres and turns rectangles of that frame into
 * GeoJSON. airportPlan fixes ids, outlines and levels; lonLatOf converts one point, ringOf builds
 * on it and multiPolygonOf wraps the ring. Callers pick buildings by position, so the order
 * returned matters.
 */
#include "AirportPlan.h"

#include "FloorPlan.h"

using nlohmann::json;

std::vector<BuildingPlan> airportPlan(const SampleBuilding& terminal, const SampleAirportOptions& options) {
    const std::int64_t base = options.idBase;
    const double width = terminal.width;
    const double height = terminal.height;
    // The kit building id must begin with a number, or stoll throws.
    BuildingPlan first{
        base + 1, "Terminal 1", "T1", "TERMINAL", "#1E88E5", std::stoll(options.kitBuildingId), {0, 0, width, height},
        {}};
    const char* names[] = {"Llegadas", "Salidas", "Embarque y tránsito"};
    const char* arrdeps[] = {"A", "D", "B"};
    for (std::size_t i = 0; i < terminal.floorIds.size(); ++i) {
        // Level ids follow floor order: base 50000 gives 50101, then 50102. A fourth floor would
        // be "Planta 3" with "B".
        first.levels.push_back({base + 101 + static_cast<std::int64_t>(i),
                                i < 3 ? names[i] : "Planta " + std::to_string(i), i == 0, terminal.floorIds[i].value(),
                                i < 3 ? arrdeps[i] : "B"});
    }
    BuildingPlan second{
        base + 2, "Terminal 2", "T2", "TERMINAL", "#43A047", -1, {width + 30, 0, width + 110, height - 10}, {}};
    second.levels = {{base + 201, "Llegadas", true, -1, "A"}, {base + 202, "Salidas", false, -1, "D"}};
    BuildingPlan parking{base + 3, "Aparcamiento P1", "P1", "PARKING PUBLICO", "#757575", -1, {0, -70, width, -15}, {}};
    parking.levels = {{base + 301, "Planta 0", true, -1, "B"}};
    return {first, second, parking};
}

json lonLatOf(const SampleBuilding& terminal, double x, double y) {
    const GeoPoint point = geographicOf(terminal, x, y);
    return json::array({point.longitude, point.latitude});
}

json ringOf(const SampleBuilding& terminal, const PlanRect& rect) {
    // Runs anticlockwise from the south-west corner, repeated at the end because a GeoJSON ring
    // must close.
    return json::array({lonLatOf(terminal, rect.west, rect.south), lonLatOf(terminal, rect.east, rect.south),
                        lonLatOf(terminal, rect.east, rect.north), lonLatOf(terminal, rect.west, rect.north),
                        lonLatOf(terminal, rect.west, rect.south)});
}

json multiPolygonOf(const SampleBuilding& terminal, const PlanRect& rect) {
    // The nesting is polygons, then rings; a single ring means no holes.
    return {{"type", "MultiPolygon"}, {"coordinates", json::array({json::array({ringOf(terminal, rect)})})}};
}
